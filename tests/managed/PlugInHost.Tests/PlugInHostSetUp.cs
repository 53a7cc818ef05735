using PlugInHost.Tests;

[assembly: AssemblyFixture(typeof(PlugInHostSetUp))]

namespace PlugInHost.Tests;

/// <summary>
/// What the layouts use, made once for all of them: the package of this version and of a later one,
/// the add-ins' build outputs each copied as it is into a folder of its own (the add-in folders), the
/// host published for each platform and runtime, another product's files named as ours once were, and a
/// current folder elsewhere.
/// </summary>
public sealed class PlugInHostSetUp : IDisposable
{
    /// <summary>The runtimes the Windows host is published for; Linux runs .NET 10.</summary>
    public static readonly string[] WindowsRuntimes = ["net10.0", "net8.0"];

    public const string LinuxRuntime = "net10.0";

    private const string AddInProject = "tests/managed/LmxAddIn/LmxAddIn.csproj";
    private const string HostProject = "tests/managed/PlugInHost/PlugInHost.csproj";

    private readonly TemporaryFolder m_work = new();
    private int m_documents;
    private readonly Dictionary<string, string> m_buildLogs = [];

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

        var feed = new PackageFeed(m_work["feed"], "plug-in-host-packages");
        feed.AddPackedPackage();
        // The second version: the same project, packed from a copy so that host/'s own build stays as it is.
        string nextProject = m_work["host-next"];
        CopyFolder(Path.Combine(Checkout.Root, "host"), nextProject, skip: ["bin", "obj"]);
        feed.PackCopy(nextProject, Next, Path.Combine(build, "tests/host/next"), Path.Combine(winbuild, "tests/host/next"));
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
    }

    /// <summary>The package's version, and the later one packed beside it.</summary>
    public string Version => Checkout.Version;

    public string Next { get; }

    /// <summary>The current folder of every host, elsewhere than the host's and the add-ins'.</summary>
    public string Current => m_work["current"];

    /// <summary>The add-ins' folders by name: each build output of <see cref="AddIns"/>, and "missing" and "damaged".</summary>
    public string AddIn(string name) => Path.Combine(m_work.Path, "addins", name);

    /// <summary>What the build of an add-in of <see cref="AddIns"/> printed.</summary>
    public string BuildLog(string name) => m_buildLogs[name];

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
        // One add-in for both host generations; the later version under another add-in's name, to
        // share a load context with the first; a build for x86, which the package warns of.
        ("netstandard", false, "netstandard2.0", []),
        ("next-named", true, "net8.0", ["-p:AssemblyName=LmxAddInNext"]),
        ("net48-x86", false, "net48", ["-p:PlatformTarget=x86"]),
    ];

    private void BuildAddIns(PackageFeed feed)
    {
        Directory.CreateDirectory(AddIn(""));
        foreach (var (folder, next, framework, properties) in AddIns)
        {
            string[] package = [$"-p:LmxExporterVersion={(next ? Next : Version)}", .. properties];
            feed.Restore(AddInProject, package);
            string output = m_work["out"];
            m_buildLogs[folder] = DotnetCli.Run(["build", AddInProject, "-c", "Release", "--no-restore", "-f", framework, .. package, "-o", output],
                TimeSpan.FromMinutes(10)).Output;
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
