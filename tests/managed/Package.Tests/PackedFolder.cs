using System.IO.Compression;

namespace Package.Tests;

/// <summary>
/// The folder that scripts/pack.sh wrote (LMX_PACKAGE_DIR) and what is in it: the package, its
/// symbols package and the native files' debug archive, of the version this checkout builds.
/// </summary>
public static class PackedFolder
{
    public static string Version => LmxTesting.Checkout.Version;

    public static string Folder => FromEnvironment("LMX_PACKAGE_DIR", "the folder that scripts/pack.sh wrote");

    /// <summary>What scripts/pack.sh printed while it wrote the folder.</summary>
    public static string PackLog => FromEnvironment("LMX_PACK_LOG", "a file holding what scripts/pack.sh printed");

    public static string Package => InFolder($"LmxExporter.{Version}.nupkg");
    public static string SymbolsPackage => InFolder($"LmxExporter.{Version}.snupkg");
    public static string DebugArchive => InFolder($"LmxExporter.{Version}.native-debug.zip");

    /// <summary>The native file's name on each platform, and where the package holds it.</summary>
    public static string NativeFileName(string rid) =>
        $"liblmxexporter-{Version}" + (rid.StartsWith("win", StringComparison.Ordinal) ? ".dll" : ".so");
    public static string NativeEntry(string rid) => $"runtimes/{rid}/native/{NativeFileName(rid)}";

    /// <summary>The checkout that these tests were built in, whose paths no packed file may name.</summary>
    public static string Checkout => LmxTesting.Checkout.Root;

    /// <summary>The bytes of one entry of an archive; the test fails where it has none.</summary>
    public static byte[] Entry(string archive, string name)
    {
        using ZipArchive zip = ZipFile.OpenRead(archive);
        ZipArchiveEntry entry = zip.GetEntry(name) ?? throw new Xunit.Sdk.XunitException($"{archive} has no {name}");
        using Stream stream = entry.Open();
        var bytes = new MemoryStream();
        stream.CopyTo(bytes);
        return bytes.ToArray();
    }

    /// <summary>Every entry of an archive with its bytes.</summary>
    public static IEnumerable<(string Name, byte[] Bytes)> Entries(string archive)
    {
        using ZipArchive zip = ZipFile.OpenRead(archive);
        foreach (ZipArchiveEntry entry in zip.Entries.Where(e => !e.FullName.EndsWith('/')))
        {
            using Stream stream = entry.Open();
            var bytes = new MemoryStream();
            stream.CopyTo(bytes);
            yield return (entry.FullName, bytes.ToArray());
        }
    }

    private static string InFolder(string name)
    {
        string path = Path.Combine(Folder, name);
        Assert.True(File.Exists(path), $"scripts/pack.sh wrote no {name} into {Folder}");
        return path;
    }

    private static string FromEnvironment(string variable, string what)
    {
        string? value = Environment.GetEnvironmentVariable(variable);
        if (string.IsNullOrEmpty(value))
        {
            throw new InvalidOperationException($"{variable} is not set: it names {what}");
        }
        return Path.GetFullPath(value);
    }
}
