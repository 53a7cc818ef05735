using System.Diagnostics;
using System.Reflection;
using System.Runtime.InteropServices;
using System.Runtime.Loader;

/// <summary>
/// The host's modes for the native loader's faults, taken out of the arguments before the rest are
/// read:
///   --planted current|search FOREIGN  another product's liblmxexporter (from FOREIGN) planted under
///                        our native file's name in a folder of its own, which becomes the current
///                        folder (current) or comes first on PATH and LD_LIBRARY_PATH (search); the
///                        host runs again in that environment, and the planted file must never load.
///   --first-as-ours FOREIGN  the same file loaded first, from a folder of its own, under our file's
///                        name: a module of our name that must take none of the add-ins' calls.
///   --cut-short          each add-in folder is copied and its native files cut to 4 KiB (a failed
///                        copy); the add-ins are loaded from the copies.
///   --native-folder      with LOAD frombytes: the add-in folder is named to the class
///                        (LmxNativeLibrary.Folder) before its command runs.
///   --context-gives FOREIGN  with LOAD resolver: the add-in's load context answers every native
///                        library with one module it loaded once and holds, the foreign
///                        liblmxexporter under our file's name; the class must refuse it and leave it
///                        loaded (it is the context's).
/// and the LOAD word frombytes: the add-in and its references loaded from their bytes (no file of
/// their own), into a collectible context. With --expect-missing, its command must fail saying that
/// the assembly has no file and naming LmxNativeLibrary.Folder.
/// </summary>
internal sealed class LoaderFaults
{
    private const int CutShortBytes = 4096;

    private string? m_planted;
    private bool m_nativeFolder;
    private string? m_contextFile;

    /// <summary>Takes this block's options out of <paramref name="args"/>.</summary>
    public static LoaderFaults Take(ref string[] args)
    {
        var faults = new LoaderFaults();
        var rest = new List<string>();
        string? plantWhere = null, plantFrom = null, firstFrom = null, contextFrom = null;
        bool cutShort = false;
        for (int i = 0; i < args.Length; i++)
        {
            switch (args[i])
            {
                case "--planted" when i + 2 < args.Length:
                    plantWhere = args[++i];
                    plantFrom = args[++i];
                    break;
                case "--planted-file" when i + 1 < args.Length:
                    faults.m_planted = args[++i];
                    break;
                case "--first-as-ours" when i + 1 < args.Length:
                    firstFrom = args[++i];
                    break;
                case "--cut-short":
                    cutShort = true;
                    break;
                case "--native-folder":
                    faults.m_nativeFolder = true;
                    break;
                case "--context-gives" when i + 1 < args.Length:
                    contextFrom = args[++i];
                    break;
                default:
                    rest.Add(args[i]);
                    break;
            }
        }
        args = rest.ToArray();
        if (cutShort)
        {
            args = CutShort(args);
        }
        if (firstFrom != null)
        {
            string file = AsOurs(firstFrom, args, "first");
            NativeLibrary.Load(file);
            Console.WriteLine($"plugin-host: loaded another product's file under our name first: {file}");
        }
        if (contextFrom != null)
        {
            faults.m_contextFile = Path.GetFullPath(AsOurs(contextFrom, args, "context"));
        }
        if (plantWhere != null)
        {
            string[] again = args;
            faults.ReRun = () => RunPlanted(plantWhere, AsOurs(plantFrom!, again, "planted"), again);
        }
        return faults;
    }

    /// <summary>Set when the host is to run again in a planted environment: runs it, gives its exit status.</summary>
    public Func<int>? ReRun { get; private set; }

    /// <summary>The add-in loaded from its bytes, as the LOAD word frombytes asks.</summary>
    public Assembly FromBytes(string folder)
    {
        var context = new AssemblyLoadContext($"add-in from bytes {folder}", isCollectible: true);
        context.Resolving += (c, name) =>
        {
            string path = Path.Combine(folder, name.Name + ".dll");
            return File.Exists(path) ? c.LoadFromStream(new MemoryStream(File.ReadAllBytes(path))) : null;
        };
        Assembly addIn = context.LoadFromStream(new MemoryStream(File.ReadAllBytes(Path.Combine(folder, "LmxAddIn.dll"))));
        if (m_nativeFolder)
        {
            Assembly library = context.LoadFromAssemblyName(new AssemblyName("LmxExporter"));
            library.GetType("LmxExporterMgd.LmxNativeLibrary", throwOnError: true)!.GetProperty("Folder")!.SetValue(null, folder);
            Console.WriteLine($"plugin-host: named {folder} as the native file's folder");
        }
        return addIn;
    }

    /// <summary>
    /// With --context-gives and LOAD resolver, the add-in in a context that answers with the foreign
    /// module; null otherwise (the host loads it its own way).
    /// </summary>
    public Assembly? InGivingContext(string load, string folder)
    {
        if (m_contextFile is null || load != "resolver")
        {
            return null;
        }
        string path = Path.Combine(folder, "LmxAddIn.dll");
        return new GivingLoadContext(path, m_contextFile).LoadFromAssemblyPath(path);
    }

    /// <summary>Whether a failure of an add-in loaded from bytes says what happened and what to do.</summary>
    public static bool SaysLoadedFromBytes(string message) =>
        message.Contains("without a file of its own", StringComparison.Ordinal)
        && message.Contains("LmxNativeLibrary.Folder", StringComparison.Ordinal);

    /// <summary>Failures to add after the commands: the planted file loaded, the context's module unloaded.</summary>
    public int Check(IEnumerable<string> modules)
    {
        bool Loaded(string file) => modules.Any(m => string.Equals(Path.GetFullPath(m), file, StringComparison.OrdinalIgnoreCase));
        if (m_planted != null && Loaded(m_planted))
        {
            Console.Error.WriteLine($"plugin-host: the planted {m_planted} was loaded");
            return 1;
        }
        if (m_contextFile != null && !Loaded(m_contextFile))
        {
            Console.Error.WriteLine($"plugin-host: the load context's own {m_contextFile} is no longer loaded");
            return 1;
        }
        return 0;
    }

    // The foreign liblmxexporter of FOLDER, copied under the native file name of the add-ins' package
    // version (that of the first add-in's LmxExporter.dll) into a new folder.
    private static string AsOurs(string foreign, string[] args, string what)
    {
        string addIn = args.SkipWhile(a => !IsLoad(a)).Skip(1).First();
        Version version = AssemblyName.GetAssemblyName(Path.Combine(Path.GetFullPath(addIn), "LmxExporter.dll")).Version!;
        string ending = OperatingSystem.IsWindows() ? "dll" : "so";
        string folder = Scratch(args, what);
        string file = Path.Combine(folder, $"liblmxexporter-{version.ToString(3)}.{ending}");
        File.Copy(Path.Combine(Path.GetFullPath(foreign), $"liblmxexporter.{ending}"), file);
        return file;
    }

    // Copies of the add-in folders of args with their native files cut short, in their place.
    private static string[] CutShort(string[] args)
    {
        var result = (string[])args.Clone();
        for (int i = 0; i + 1 < result.Length; i++)
        {
            if (IsLoad(result[i]))
            {
                string copy = Path.Combine(Scratch(args, $"cut-short-{i}"), Path.GetFileName(Path.GetFullPath(result[i + 1])));
                Copy(Path.GetFullPath(result[i + 1]), copy);
                foreach (string file in Directory.GetFiles(copy, "liblmxexporter-*", SearchOption.AllDirectories))
                {
                    using var stream = new FileStream(file, FileMode.Open, FileAccess.Write);
                    stream.SetLength(Math.Min(stream.Length, CutShortBytes));
                    Console.WriteLine($"plugin-host: cut short to {stream.Length} bytes: {file}");
                }
                result[i + 1] = copy;
            }
        }
        return result;
    }

    private static bool IsLoad(string word) => word is "loadfrom" or "collectible" or "resolver" or "frombytes";

    // A new folder beside the first document, which goes with the documents.
    private static string Scratch(string[] args, string what)
    {
        string document = args.SkipWhile(a => !IsLoad(a)).Skip(2).First();
        string folder = Path.Combine(Path.GetDirectoryName(Path.GetFullPath(document))!, what);
        Directory.CreateDirectory(folder);
        return folder;
    }

    private static void Copy(string from, string to)
    {
        Directory.CreateDirectory(to);
        foreach (string file in Directory.GetFiles(from))
        {
            File.Copy(file, Path.Combine(to, Path.GetFileName(file)));
        }
        foreach (string folder in Directory.GetDirectories(from))
        {
            Copy(folder, Path.Combine(to, Path.GetFileName(folder)));
        }
    }

    // The host again, with the planted file's folder as its current folder or first on the search
    // paths, told which file must not load.
    private static int RunPlanted(string where, string planted, string[] args)
    {
        string folder = Path.GetDirectoryName(planted)!;
        string self = Environment.ProcessPath!;
        var start = new ProcessStartInfo(self) { UseShellExecute = false };
        if (Path.GetFileNameWithoutExtension(self) == "dotnet")
        {
            start.ArgumentList.Add(typeof(LoaderFaults).Assembly.Location);
        }
        foreach (string argument in args.Concat(new[] { "--planted-file", planted }))
        {
            start.ArgumentList.Add(argument);
        }
        if (where == "current")
        {
            start.WorkingDirectory = folder;
        }
        else
        {
            foreach (string variable in new[] { "PATH", "LD_LIBRARY_PATH" })
            {
                string? value = Environment.GetEnvironmentVariable(variable);
                start.Environment[variable] = string.IsNullOrEmpty(value) ? folder : folder + Path.PathSeparator + value;
            }
        }
        Console.WriteLine($"plugin-host: {planted} planted ({where}); the host runs again");
        using Process child = Process.Start(start)!;
        child.WaitForExit();
        return child.ExitCode;
    }
}

/// <summary>
/// A context that resolves an add-in's assemblies through its deps.json and answers every native
/// library with the one module it loaded at the first request and holds from then on, as a host's
/// context that caches what it loads.
/// </summary>
sealed class GivingLoadContext(string mainAssembly, string nativeFile) : AssemblyLoadContext($"add-in {mainAssembly}, giving {nativeFile}", isCollectible: true)
{
    private readonly AssemblyDependencyResolver m_resolver = new(mainAssembly);
    private IntPtr m_module;

    protected override Assembly? Load(AssemblyName name) =>
        m_resolver.ResolveAssemblyToPath(name) is string path ? LoadFromAssemblyPath(path) : null;

    protected override IntPtr LoadUnmanagedDll(string name)
    {
        if (m_module == IntPtr.Zero)
        {
            m_module = LoadUnmanagedDllFromPath(nativeFile);
            Console.WriteLine($"plugin-host: the load context gives {nativeFile} for {name}");
        }
        return m_module;
    }
}
