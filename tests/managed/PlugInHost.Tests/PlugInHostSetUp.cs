using PlugInHost.Tests;

[assembly: AssemblyFixture(typeof(PlugInHostSetUp))]

namespace PlugInHost.Tests;

/// <summary>
/// What the layouts use, made once for all of them: the package of this version and of a later one,
/// the add-ins' build outputs each copied as it is into a folder of its own (the add-in folders), the
/// host published for each platform and runtime, another product's files named as ours once were, a
/// current folder elsewhere, and one Wine session.
/// </summary>
public sealed class PlugInHostSetUp : IDisposable
{
    /// <summary>The runtimes the Windows host is published for; Linux runs .NET 10.</summary>
    public static readonly string[] WindowsRuntimes = ["net10.0", "net8.0"];

    public const string LinuxRuntime = "net10.0";

    private const string AddInProject = "tests/managed/LmxAddIn/LmxAddIn.csproj";
    private const string HostProject = "tests/managed/PlugInHost/PlugInHost.csproj";

    private readonly TemporaryFolder m_work = new();
    private readonly Wine.Session m_wine;
    private int m_documents;

    public PlugInHostSetUp()
    {
        string build = Checkout.Build, winbuild = Checkout.WinBuild;
        Checkout.RequireBuilt("build the Linux and the Windows build (the linux and mingw presets)",
            Path.Combine(build, "tools/lmx-inspect/lmx-inspect"), Path.Combine(build, "host", NativeFile(Version, "so")),
            Path.Combine(winbuild, "bin", NativeFile(Version, "dll")), Path.Combine(build, "tests/host/next"),
            Path.Combine(winbuild, "tests/host/next"), Path.Combine(build, "tests/host/foreign"), Path.Combine(winbuild, "tests/host/foreign"));
        // The second version's native file (tests/host/CMakeLists.txt), whose name gives the version.
        Next = Path.GetFileNameWithoutExtension(Directory.GetFiles(Path.Combine(build, "tests/host/next"), "liblmxexporter-*.so").Single())
            ["liblmxexporter-".Length..];
        Directory.CreateDirectory(Current);

        string feed = m_work["feed"];
        Pack(Path.Combine(Checkout.Root, "host"), Version, Path.Combine(build, "host"), Path.Combine(winbuild, "bin"), feed);
        // The second version: the same project, packed from a copy so that host/'s own build stays as it is.
        string nextProject = m_work["host-next"];
        CopyFolder(Path.Combine(Checkout.Root, "host"), nextProject, skip: ["bin", "obj"]);
        Pack(nextProject, Next, Path.Combine(build, "tests/host/next"), Path.Combine(winbuild, "tests/host/next"), feed);
        BuildAddIns(feed);
        PublishHosts();
        foreach (var (platform, tree, files) in new[]
                 {
                     ("linux-x64", build, new[] { "liblmxdoc.so.1", "liblmxexporter.so" }),
                     ("win-x64", winbuild, new[] { "liblmxdoc.dll", "liblmxexporter.dll" }),
                 })
        {
            Directory.CreateDirectory(Foreign(platform));
            foreach (string file in files)
            {
                File.Copy(Path.Combine(tree, "tests/host/foreign", file), Path.Combine(Foreign(platform), file));
            }
        }
        m_wine = new Wine.Session();
    }

    /// <summary>The package's version, and the later one packed beside it.</summary>
    public string Version => Checkout.Version;

    public string Next { get; }

    /// <summary>The current folder of every host, elsewhere than the host's and the add-ins'.</summary>
    public string Current => m_work["current"];

    /// <summary>The add-ins' folders by name: each build output of <see cref="AddIns"/>, and "missing" and "damaged".</summary>
    public string AddIn(string name) => Path.Combine(m_work.Path, "addins", name);

    public static IEnumerable<string> AddInNames => AddIns.Select(a => a.Folder).Concat(["missing", "damaged"]);

    /// <summary>The host program of a platform (linux-x64, win-x64) and runtime.</summary>
    public string Host(string platform, string runtime) =>
        platform == "win-x64" ? m_work[$"host-win-{runtime}/PlugInHost.exe"] : m_work[$"host-linux-{runtime}/PlugInHost.dll"];

    /// <summary>Another product's liblmxdoc and liblmxexporter of the platform.</summary>
    public string Foreign(string platform) => m_work[$"foreign-{platform}"];

    /// <summary>A path for a new document, in a folder of its own.</summary>
    public string NewDocument()
    {
        string folder = m_work[$"documents/{Interlocked.Increment(ref m_documents)}"];
        Directory.CreateDirectory(folder);
        return Path.Combine(folder, "scene.lmx");
    }

    public void Dispose()
    {
        m_wine.Dispose();
        m_work.Dispose();
    }

    public static string NativeFile(string version, string extension) => $"liblmxexporter-{version}.{extension}";

    // The add-ins' build outputs: FOLDER, PACKAGE (this version or the next), FRAMEWORK, PROPERTIES.
    private static readonly (string Folder, bool Next, string Framework, string[] Properties)[] AddIns =
    [
        ("net8", false, "net8.0", []),
        ("next", true, "net8.0", []),
        ("net48", false, "net48", []),
        ("net48-rid", false, "net48", ["-p:RuntimeIdentifier=win-x64"]),
        ("net48-no-copy", false, "net48", ["-p:LmxExporterCopyNativeLibrary=false"]),
    ];

    // As scripts/pack.sh packs it, from the native files of both builds.
    private static void Pack(string project, string version, string linuxNative, string windowsNative, string feed) =>
        DotnetCli.Run("pack", Path.Combine(project, "LmxExporter.csproj"), "-c", "Release", "-o", feed, $"-p:LmxVersion={version}",
            $"-p:LmxNativeDir={linuxNative}", $"-p:LmxWinNativeDir={windowsNative}");

    private void BuildAddIns(string feed)
    {
        string config = m_work["nuget.config"];
        File.WriteAllText(config, $"""
            <?xml version="1.0" encoding="utf-8"?>
            <configuration>
              <packageSources>
                <clear />
                <add key="fresh" value="{feed}" />
                <add key="nuget.org" value="https://api.nuget.org/v3/index.json" />
              </packageSources>
            </configuration>
            """);
        // A packages folder of the tests' own, kept for what comes from nuget.org, from which any earlier
        // LmxExporter package is removed: only the fresh ones can stand in.
        string packages = Path.Combine(Checkout.Build, "plug-in-host-packages");
        if (Directory.Exists(Path.Combine(packages, "lmxexporter")))
        {
            Directory.Delete(Path.Combine(packages, "lmxexporter"), recursive: true);
        }
        Directory.CreateDirectory(AddIn(""));
        foreach (var (folder, next, framework, properties) in AddIns)
        {
            string[] package = [$"-p:LmxExporterVersion={(next ? Next : Version)}", .. properties];
            DotnetCli.Run(["restore", AddInProject, "--configfile", config, "--packages", packages, .. package], TimeSpan.FromMinutes(10));
            string output = m_work["out"];
            DotnetCli.Run(["build", AddInProject, "-c", "Release", "--no-restore", "-f", framework, .. package, "-o", output],
                TimeSpan.FromMinutes(10));
            Directory.Move(output, AddIn(folder));
        }
        // No native file at all, and native files that are no libraries.
        CopyFolder(AddIn("net8"), AddIn("missing"), skip: ["runtimes"]);
        CopyFolder(AddIn("net8"), AddIn("damaged"), skip: []);
        foreach (string file in Directory.GetFiles(Path.Combine(AddIn("damaged"), "runtimes"), "*", SearchOption.AllDirectories))
        {
            File.WriteAllText(file, "not a library\n");
        }
    }

    private void PublishHosts()
    {
        DotnetCli.Run("publish", HostProject, "-c", "Release", "-f", LinuxRuntime, "-o", m_work[$"host-linux-{LinuxRuntime}"]);
        foreach (string runtime in WindowsRuntimes)
        {
            DotnetCli.Run("publish", HostProject, "-c", "Release", "-f", runtime, "-r", "win-x64", "--self-contained",
                "-o", m_work[$"host-win-{runtime}"]);
        }
    }

    private static void CopyFolder(string from, string to, string[] skip)
    {
        Directory.CreateDirectory(to);
        foreach (string file in Directory.GetFiles(from))
        {
            File.Copy(file, Path.Combine(to, Path.GetFileName(file)));
        }
        foreach (string folder in Directory.GetDirectories(from).Where(d => !skip.Contains(Path.GetFileName(d))))
        {
            CopyFolder(folder, Path.Combine(to, Path.GetFileName(folder)), []);
        }
    }
}
