using System.IO.Compression;
using System.Text.RegularExpressions;

namespace PackageConsumer.Tests;

/// <summary>What the one package holds, and that packing it says nothing to mend.</summary>
public sealed class PackageTests(PackageSetUp setUp)
{
    [Fact]
    public void PackingGivesNoWarnings()
    {
        string[] warnings = setUp.Packing.Output.Split('\n').Where(line => Regex.IsMatch(line, @": warning [A-Z]+[0-9]+")).ToArray();
        Assert.True(warnings.Length == 0, "packing gave warnings:\n" + string.Join('\n', warnings));
    }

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

    [Fact]
    public void TheSymbolsPackageBesideItHoldsThePortablePdbs()
    {
        string symbols = Path.ChangeExtension(setUp.Feed.Package(Checkout.Version), ".snupkg");
        Assert.Contains("lib/net8.0/LmxExporter.pdb", Entries(symbols));
    }

    private static string[] Entries(string package)
    {
        using ZipArchive zip = ZipFile.OpenRead(package);
        return zip.Entries.Select(e => e.FullName).ToArray();
    }
}
