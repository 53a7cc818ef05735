using System.Reflection.Metadata;
using System.Reflection.PortableExecutable;
using System.Text;
using System.Xml.Linq;

namespace Package.Tests;

/// <summary>
/// Nothing in the packages names the machine that packed them: the assemblies' debug records and
/// the portable PDBs name their files below /_/, the checkout's root, and no packed file holds the
/// checkout's path. Addresses come only from a release.
/// </summary>
public class BuildPathTests
{
    private const string MappedRoot = "/_/";

    [Theory]
    [InlineData("net8.0")]
    [InlineData("netstandard2.0")]
    public void TheAssemblysDebugRecordsNameItsPdbBelowTheMappedRoot(string framework)
    {
        byte[] assembly = PackedFolder.Entry(PackedFolder.Package, $"lib/{framework}/LmxExporter.dll");
        using var reader = new PEReader(new MemoryStream(assembly));
        var entries = reader.ReadDebugDirectory();
        DebugDirectoryEntry codeView = Assert.Single(entries, e => e.Type == DebugDirectoryEntryType.CodeView);
        string pdb = reader.ReadCodeViewDebugDirectoryData(codeView).Path;
        Assert.Equal($"{MappedRoot}host/obj/Release/{framework}/LmxExporter.pdb", pdb);
        // Built deterministically: the same sources give the same bytes.
        Assert.Contains(entries, e => e.Type == DebugDirectoryEntryType.Reproducible);
    }

    [Theory]
    [InlineData("net8.0")]
    [InlineData("netstandard2.0")]
    public void ThePdbNamesEverySourceFileBelowTheMappedRoot(string framework)
    {
        byte[] pdb = PackedFolder.Entry(PackedFolder.SymbolsPackage, $"lib/{framework}/LmxExporter.pdb");
        using var provider = MetadataReaderProvider.FromPortablePdbStream(new MemoryStream(pdb));
        MetadataReader reader = provider.GetMetadataReader();
        var documents = reader.Documents.Select(d => reader.GetString(reader.GetDocument(d).Name)).ToList();
        Assert.Contains($"{MappedRoot}host/MgdLmxExporter.cs", documents);
        Assert.All(documents, d => Assert.StartsWith(MappedRoot, d));
    }

    [Fact]
    public void NoPackedFileHoldsTheCheckoutsPath()
    {
        string root = PackedFolder.Checkout.TrimEnd(Path.DirectorySeparatorChar);
        byte[][] needles = [Encoding.UTF8.GetBytes(root), Encoding.Unicode.GetBytes(root)];
        var found = new List<string>();
        foreach (string archive in new[] { PackedFolder.Package, PackedFolder.SymbolsPackage })
        {
            foreach (var (name, bytes) in PackedFolder.Entries(archive))
            {
                if (needles.Any(n => bytes.AsSpan().IndexOf(n) >= 0))
                {
                    found.Add($"{Path.GetFileName(archive)}: {name}");
                }
            }
        }
        Assert.True(found.Count == 0, $"these packed files hold {root}: {string.Join(", ", found)}");
    }

    [Fact]
    public void TheManifestNamesNoAddressThatNoReleaseGave()
    {
        // pack.sh is given none: no project address, and the repository only by its commit.
        XElement metadata = Nuspec.Metadata(PackedFolder.Package);
        Assert.Null(Nuspec.OptionalElement(metadata, "projectUrl"));
        XElement? repository = Nuspec.OptionalElement(metadata, "repository");
        if (repository is not null)
        {
            Assert.Null(repository.Attribute("url"));
            Assert.Null(repository.Attribute("branch"));
        }
    }
}
