namespace PlugInHost.Tests;

/// <summary>
/// Each way a host loads an add-in, on each platform and runtime: the host starts from its own folder
/// with the current folder elsewhere, loads the add-ins named and runs their export, and every
/// document it writes reads back as the add-in's scene. .NET 8 under Wine is reported, not counted.
/// </summary>
public sealed class PlugInHostTests(PlugInHostSetUp setUp)
{
    [Flags]
    public enum Platforms
    {
        Linux = 1,
        Windows = 2,
        Both = Linux | Windows,
    }

    // PLATFORMS, LAYOUT, HOST ARGUMENTS (tests/managed/PlugInHost/Program.cs). Words in the arguments:
    // an add-in folder (PlugInHostSetUp.AddInNames: net8, next, net48, net48-rid, netstandard,
    // next-named, missing, damaged),
    // "foreign" another product's files, "doc" a new document; any other word goes to the host as it is.
    // Wine runs no .NET Framework, so the net48 add-in runs in the .NET hosts there.
    private static readonly (Platforms Platforms, string Layout, string Arguments)[] Layouts =
    [
        (Platforms.Both, "net8.0 add-in, Assembly.LoadFrom", "loadfrom net8 doc"),
        (Platforms.Both, "net8.0 add-in, collectible load context", "collectible net8 doc"),
        (Platforms.Both, "net8.0 add-in, load context through its deps.json", "resolver net8 doc"),
        (Platforms.Both, "another product's liblmxdoc and liblmxexporter loaded first, then all three",
            "--foreign foreign loadfrom net8 doc collectible net8 doc resolver net8 doc"),
        (Platforms.Both, "two add-ins of two package versions, two load contexts", "collectible net8 doc resolver next doc"),
        (Platforms.Both, "no native file (runtimes/ removed)", "--expect-missing loadfrom missing doc"),
        (Platforms.Both, "damaged native files", "--expect-missing resolver damaged doc"),
        (Platforms.Windows, "net48 add-in without RuntimeIdentifier, Assembly.LoadFrom", "loadfrom net48 doc"),
        (Platforms.Windows, "net48 add-in, another product's files loaded first", "--foreign foreign loadfrom net48 doc"),
        (Platforms.Windows, "net48 add-in with RuntimeIdentifier win-x64", "loadfrom net48-rid doc"),
        (Platforms.Both, "netstandard2.0 add-in, Assembly.LoadFrom", "loadfrom netstandard doc"),
        (Platforms.Both, "two add-ins of two package versions through Assembly.LoadFrom, the older first: the newer fails, saying why",
            "--expect-version-conflict loadfrom net8 doc loadfrom next-named doc"),
        // The native loader's faults (LoaderFaults.cs in the host): a planted file of our name never
        // runs, a module of our name loaded first takes no call, a file cut short is reported as
        // damaged, and an add-in loaded from bytes is told what to do, and does it.
        // One failing add-in per row: .NET 8 under Wine hangs at a program's second managed throw.
        (Platforms.Both, "no native file, a planted file of our name in the current folder", "--planted current foreign --expect-missing loadfrom missing doc"),
        (Platforms.Both, "no native file, a planted file of our name in the current folder, load context through its deps.json",
            "--planted current foreign --expect-missing resolver missing doc"),
        (Platforms.Both, "no native file, a planted file of our name on PATH and LD_LIBRARY_PATH", "--planted search foreign --expect-missing loadfrom missing doc"),
        (Platforms.Both, "no native file, a planted file of our name on PATH and LD_LIBRARY_PATH, load context through its deps.json",
            "--planted search foreign --expect-missing resolver missing doc"),
        (Platforms.Both, "net48 add-in without its native file, a planted file of our name in the current folder",
            "--planted current foreign --expect-missing loadfrom net48-no-copy doc"),
        (Platforms.Both, "net48 add-in without its native file, a planted file of our name on PATH and LD_LIBRARY_PATH",
            "--planted search foreign --expect-missing loadfrom net48-no-copy doc"),
        (Platforms.Both, "another product's file under our file's name loaded first", "--first-as-ours foreign loadfrom net8 doc resolver net8 doc"),
        (Platforms.Windows, "net48 add-in, another product's file under our file's name loaded first", "--first-as-ours foreign loadfrom net48 doc"),
        (Platforms.Both, "native files cut short to 4 KiB", "--cut-short --expect-missing resolver net8 doc"),
        (Platforms.Both, "no native file, a load context that gives another product's file under our name: refused, and left loaded",
            "--context-gives foreign --expect-missing resolver missing doc"),
        (Platforms.Both, "add-in loaded from bytes", "--expect-missing frombytes net8 doc"),
        (Platforms.Both, "add-in loaded from bytes, the native file's folder named first", "--native-folder frombytes net8 doc"),
    ];

    public static TheoryData<string, string, string> Rows()
    {
        var rows = new TheoryData<string, string, string>();
        foreach (var (platforms, layout, _) in Layouts)
        {
            if (platforms.HasFlag(Platforms.Linux))
            {
                rows.Add("linux-x64", PlugInHostSetUp.LinuxRuntime, layout);
            }
            if (platforms.HasFlag(Platforms.Windows))
            {
                foreach (string runtime in PlugInHostSetUp.WindowsRuntimes)
                {
                    rows.Add("win-x64", runtime, layout);
                }
            }
        }
        return rows;
    }

    [Theory]
    [MemberData(nameof(Rows))]
    public void TheHostRunsTheAddIns(string platform, string runtime, string layout)
    {
        bool windows = platform == "win-x64";
        string arguments = Layouts.Single(l => l.Layout == layout).Arguments;
        var documents = new List<string>();
        var words = new List<string>();
        foreach (string word in arguments.Split(' '))
        {
            string? path = word switch
            {
                "doc" => setUp.NewDocument(),
                "foreign" => setUp.Foreign(platform),
                _ when PlugInHostSetUp.AddInNames.Contains(word) => setUp.AddIn(word),
                _ => null,
            };
            if (word == "doc")
            {
                documents.Add(path!);
            }
            words.Add(path is null ? word : windows ? Wine.WindowsPath(path) : path);
        }

        ProgramRun run = windows
            ? Wine.Run(Wine.Limit(runtime, TimeSpan.FromMinutes(5)), setUp.Host(platform, runtime), words, setUp.Current)
            : ProgramRun.Start(DotnetCli.Host, words.Prepend(setUp.Host(platform, runtime)), TimeSpan.FromMinutes(2), setUp.Current);
        TestContext.Current.TestOutputHelper?.WriteLine(run.Output);

        string? failure = run.Succeeded ? null : $"the host failed: {run}";
        if (words.Contains("--expect-version-conflict"))
        {
            documents.RemoveAt(documents.Count - 1);  // the add-in that must fail to load writes none
        }
        if (failure is null && !words.Contains("--expect-missing"))
        {
            failure = documents.Select(ConsumerDocument.Problem).FirstOrDefault(f => f is not null);
        }
        Wine.Expect(failure, platform, runtime);
    }
}
