using System.IO.Hashing;

namespace Package.Tests;

/// <summary>
/// The native files ship without their debug information, each with a debug link to the file that
/// holds it; the debug archive beside the package holds those files, in the package's layout, with
/// the checksums the links name.
/// </summary>
public class NativeFileTests
{
    [Theory]
    [InlineData("linux-x64")]
    [InlineData("win-x64")]
    public void TheShippedFileHasNoDebugSectionsAndLinksToItsDebugFile(string rid)
    {
        NativeImage image = NativeImage.Read(PackedFolder.Entry(PackedFolder.Package, PackedFolder.NativeEntry(rid)));
        Assert.Empty(image.DebugSections);
        // What stays is code and the tables the loader needs.
        Assert.Contains(image.Sections, s => s.Name == ".text" && s.HasContents);
        var link = image.DebugLink;
        Assert.NotNull(link);
        Assert.Equal(PackedFolder.NativeFileName(rid) + ".debug", link.Value.FileName);
    }

    [Theory]
    [InlineData("linux-x64")]
    [InlineData("win-x64")]
    public void TheDebugArchiveHoldsTheLinkedFileBesideWhereThePackageHoldsItsFile(string rid)
    {
        var link = NativeImage.Read(PackedFolder.Entry(PackedFolder.Package, PackedFolder.NativeEntry(rid))).DebugLink!.Value;
        byte[] debug = PackedFolder.Entry(PackedFolder.DebugArchive, PackedFolder.NativeEntry(rid) + ".debug");
        Assert.Equal(link.Crc, Crc32.HashToUInt32(debug));
        NativeImage image = NativeImage.Read(debug);
        Assert.Contains(".debug_info", image.DebugSections);
        Assert.Contains(".debug_line", image.DebugSections);
    }

    [Fact]
    public void TheDebugArchiveHoldsNothingElse()
    {
        string[] expected = ["linux-x64", "win-x64"];
        Assert.Equal(expected.Select(rid => PackedFolder.NativeEntry(rid) + ".debug"),
            PackedFolder.Entries(PackedFolder.DebugArchive).Select(e => e.Name).Order(StringComparer.Ordinal));
    }
}
