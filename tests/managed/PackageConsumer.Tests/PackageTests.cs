using System.IO.Compression;

namespace PackageConsumer.Tests;

/// <summary>What the one package holds (Package.Tests checks the rest of what scripts/pack.sh wrote).</summary>
public sealed class PackageTests(PackageSetUp setUp)
{
    /// <summary>
    /// Both assemblies with their documentation, exactly one native file per platform named with the
    /// version, the build targets of .NET Framework projects, the readme.
    /// </summary>
    [Fact]
    public void ThePackageHoldsOneNativeFilePerPlatformAndTheBuildTargets()
    {
        string version = Checkout.Version;
        string[] entries = Entries(setUp.Feed.Package(version));
        Assert.All(new[]
        {
            "lib/netstandard2.0/LmxExporter.dll", "lib/netstandard2.0/LmxExporter.xml", "lib/net8.0/LmxExporter.dll",
            "lib/net8.0/LmxExporter.xml", $"runtimes/linux-x64/native/liblmxexporter-{version}.so",
            $"runtimes/win-x64/native/liblmxexporter-{version}.dll", "buildTransitive/LmxExporter.targets",
            "build/LmxExporter.targets", "README.md",
        }, entry => Assert.Contains(entry, entries));
        Assert.Equal(2, entries.Count(e => e.StartsWith("runtimes/", StringComparison.Ordinal)));
    }

    private static string[] Entries(string package)
    {
        using ZipArchive zip = ZipFile.OpenRead(package);
        return zip.Entries.Select(e => e.FullName).ToArray();
    }
}
