// A host application as add-ins meet it: started from its own folder, with the current folder
// elsewhere, it loads each add-in's assembly (LmxAddIn.dll, or the folder's one LmxAddIn*.dll) from
// the add-in's folder and runs its command, LmxAddIn.ExportCommand.Run(document).
//
//   PlugInHost [--foreign FOLDER] [--expect-missing | --expect-version-conflict] LOAD FOLDER DOCUMENT [LOAD FOLDER DOCUMENT]...
//
// LOAD, how the add-in is loaded:
//   loadfrom     Assembly.LoadFrom, as the host loads add-ins
//   collectible  a collectible AssemblyLoadContext that takes assemblies from the add-in's folder
//   resolver     a collectible AssemblyLoadContext that resolves through the add-in's deps.json
//                (AssemblyDependencyResolver), native libraries too
// --foreign FOLDER  loads every file of FOLDER first, as other add-ins' native files.
// --expect-missing  the add-ins' native files are missing or damaged: each command must fail with a
//                   DllNotFoundException naming the paths tried below the add-in's folder.
// --expect-version-conflict  the last add-in is built against another version of the package than
//                   one loaded before it into the same load context: it must fail to load with the
//                   runtime's FileLoadException, whose inner exception says why.
// After the commands, each add-in's native file must be loaded from inside that add-in's folder.
// The native loader's faults add their own options and the LOAD word frombytes (LoaderFaults.cs).
// Exit status 0 when every add-in did as expected, 1 otherwise, 2 for bad arguments.
using System.Diagnostics;
using System.Reflection;
using System.Runtime.InteropServices;
using System.Runtime.Loader;

LoaderFaults loaderFaults = LoaderFaults.Take(ref args);
if (loaderFaults.ReRun != null)
{
    return loaderFaults.ReRun();
}

string? foreign = null;
bool expectMissing = false;
bool expectConflict = false;
var addIns = new List<(string Load, string Folder, string Document)>();
for (int i = 0; i < args.Length; i++)
{
    if (args[i] == "--foreign" && i + 1 < args.Length)
    {
        foreign = Path.GetFullPath(args[++i]);
    }
    else if (args[i] == "--expect-missing")
    {
        expectMissing = true;
    }
    else if (args[i] == "--expect-version-conflict")
    {
        expectConflict = true;
    }
    else if (args[i] is "loadfrom" or "collectible" or "resolver" or "frombytes" && i + 2 < args.Length)
    {
        addIns.Add((args[i], Path.GetFullPath(args[i + 1]), Path.GetFullPath(args[i + 2])));
        i += 2;
    }
    else
    {
        Console.Error.WriteLine("usage: PlugInHost [--foreign FOLDER] [--expect-missing | --expect-version-conflict] (loadfrom|collectible|resolver) FOLDER DOCUMENT...");
        return 2;
    }
}
if (addIns.Count == 0)
{
    Console.Error.WriteLine("plugin-host: no add-in given");
    return 2;
}

Console.WriteLine($"plugin-host: {RuntimeInformation.FrameworkDescription} ({RuntimeInformation.RuntimeIdentifier}) in {AppContext.BaseDirectory}, current folder {Environment.CurrentDirectory}");
if (foreign != null)
{
    foreach (string file in Directory.GetFiles(foreign).OrderBy(f => f, StringComparer.Ordinal))
    {
        NativeLibrary.Load(file);
        Console.WriteLine($"plugin-host: loaded another product's {file}");
    }
}

int failures = 0;
var conflicting = expectConflict ? addIns[^1] : default;
foreach (var (load, folder, document) in addIns)
{
    Assembly addIn = load == "frombytes" ? loaderFaults.FromBytes(folder) : loaderFaults.InGivingContext(load, folder) ?? Load(load, folder);
    var run = addIn.GetType("LmxAddIn.ExportCommand", throwOnError: true)!.GetMethod("Run")!.CreateDelegate<Action<string>>();
    try
    {
        run(document);
        if (expectMissing)
        {
            Console.Error.WriteLine($"plugin-host: {load} {folder}: exported although its native file is missing");
            failures++;
            continue;
        }
        if (expectConflict && (load, folder, document) == conflicting)
        {
            Console.Error.WriteLine($"plugin-host: {load} {folder}: exported although another version of the package is loaded in its load context");
            failures++;
            continue;
        }
        Console.WriteLine($"plugin-host: {load} {folder}: exported {document}");
    }
    catch (DllNotFoundException missing) when (expectMissing)
    {
        // The paths below the add-in's folder, each with why it failed.
        bool named = load == "frombytes" ? LoaderFaults.SaysLoadedFromBytes(missing.Message)
            : missing.Message.Contains(folder + Path.DirectorySeparatorChar, StringComparison.OrdinalIgnoreCase)
            && missing.Message.Contains(Path.Combine(folder, "runtimes") + Path.DirectorySeparatorChar, StringComparison.OrdinalIgnoreCase);
        Console.WriteLine($"plugin-host: {load} {folder}: {missing.GetType().FullName}: {missing.Message}");
        if (!named)
        {
            Console.Error.WriteLine("plugin-host: the message does not name the paths tried in the add-in's folder");
            failures++;
        }
    }
    catch (FileLoadException conflict) when (expectConflict && (load, folder, document) == conflicting)
    {
        // The runtime's exception, and under it the package's reason.
        Console.WriteLine($"plugin-host: {load} {folder}: {conflict}");
        if (conflict.InnerException?.Message.Contains("a load context holds one version of an assembly", StringComparison.Ordinal) != true)
        {
            Console.Error.WriteLine("plugin-host: the failed load does not say that a load context holds one version");
            failures++;
        }
    }
}

// Every native file of ours (liblmxexporter-<version>) and of the other product, where it came from.
List<string> modules;
using (Process self = Process.GetCurrentProcess())
{
    modules = self.Modules.Cast<ProcessModule>().Select(m => m.FileName)
        .Where(f => Path.GetFileName(f).StartsWith("liblmx", StringComparison.OrdinalIgnoreCase)).ToList();
}
foreach (string module in modules)
{
    Console.WriteLine($"plugin-host: native file loaded: {module}");
}
failures += loaderFaults.Check(modules);
if (!expectMissing)
{
    foreach (var (load, folder, document) in addIns)
    {
        if (expectConflict && (load, folder, document) == conflicting)
        {
            continue;  // it never ran
        }
        if (!modules.Any(m => Path.GetFileName(m).StartsWith("liblmxexporter-", StringComparison.OrdinalIgnoreCase)
                && Path.GetFullPath(m).StartsWith(folder + Path.DirectorySeparatorChar, StringComparison.OrdinalIgnoreCase)))
        {
            Console.Error.WriteLine($"plugin-host: {load} {folder}: no native file of its own is loaded from its folder");
            failures++;
        }
    }
}
return failures == 0 ? 0 : 1;

static Assembly Load(string load, string folder)
{
    string path = Path.Combine(folder, "LmxAddIn.dll");
    if (!File.Exists(path))
    {
        // An add-in of another name (another add-in beside the first in one load context).
        path = Directory.GetFiles(folder, "LmxAddIn*.dll").Single();
    }
    return load switch
    {
        "loadfrom" => Assembly.LoadFrom(path),
        "collectible" => new FolderLoadContext(folder).LoadFromAssemblyPath(path),
        _ => new ResolverLoadContext(path).LoadFromAssemblyPath(path),
    };
}

/// <summary>A collectible context that takes an add-in's assemblies from its folder, by file name.</summary>
sealed class FolderLoadContext(string folder) : AssemblyLoadContext($"add-in {folder}", isCollectible: true)
{
    protected override Assembly? Load(AssemblyName name)
    {
        string path = Path.Combine(folder, name.Name + ".dll");
        return File.Exists(path) ? LoadFromAssemblyPath(path) : null;
    }
}

/// <summary>A collectible context that resolves an add-in's assemblies and native libraries through its deps.json.</summary>
sealed class ResolverLoadContext(string mainAssembly) : AssemblyLoadContext($"add-in {mainAssembly}", isCollectible: true)
{
    private readonly AssemblyDependencyResolver m_resolver = new(mainAssembly);

    protected override Assembly? Load(AssemblyName name) =>
        m_resolver.ResolveAssemblyToPath(name) is string path ? LoadFromAssemblyPath(path) : null;

    protected override IntPtr LoadUnmanagedDll(string name) =>
        m_resolver.ResolveUnmanagedDllToPath(name) is string path ? LoadUnmanagedDllFromPath(path) : IntPtr.Zero;
}
