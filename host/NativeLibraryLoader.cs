using System;
using System.Collections.Generic;
using System.IO;
using System.Reflection;
using System.Runtime.InteropServices;
using System.Text;
#if NET8_0_OR_GREATER
using System.Runtime.Loader;
#endif

namespace LmxExporterMgd
{
    /// <summary>
    /// Finds and loads the package's native file (<c>LibraryName</c>, generated from
    /// LmxVersion.props, with the platform's ending) by full path, before the first native call, and
    /// hands out its functions.
    /// A host loads an add-in from the add-in's folder while its own folder and the current folder are
    /// elsewhere, and other add-ins may have loaded files of any name; so the file is looked for only
    /// where this assembly's deployment puts it, and never by name alone.
    /// </summary>
    /// <remarks>
    /// The paths, in order: the folder a host named (<see cref="LmxNativeLibrary.Folder"/>); beside
    /// this assembly, then in <c>runtimes/&lt;rid&gt;/native/</c> below it (.NET Framework: also where a
    /// shadow-copied assembly was deployed; an assembly without a file: the application's folder);
    /// net8.0: the folders of the host's own deps.json, and, where none of these holds a file at all,
    /// the load context that loaded this assembly (a host's context that resolves through the
    /// add-in's deps.json). Never the current folder, PATH, <c>LD_LIBRARY_PATH</c> or a search by
    /// name: a missing or damaged file must not let a planted file of our name run. Each file is
    /// checked before it is loaded (<see cref="NativeImageCheck"/>) and must export every function of
    /// the ABI. When nothing loads, one <see cref="DllNotFoundException"/> lists every path tried and
    /// why each failed; a later call tries again.
    /// </remarks>
    internal static partial class NativeLibraryLoader
    {
        private static readonly object s_lock = new object();
        private static readonly string s_fileName = LibraryName + FileEnding();
        private static readonly string? s_runtimeIdentifier = RuntimeIdentifier();
        private static volatile NativeFunctions? s_methods;
        private static string? s_folder;

        /// <summary>The native library's functions, loaded at the first use.</summary>
        /// <exception cref="DllNotFoundException">No path held a file that loads: the message lists
        /// every path tried and why each failed.</exception>
        internal static NativeFunctions Methods => s_methods ?? Load();

        /// <summary>The folder <see cref="LmxNativeLibrary.Folder"/> names.</summary>
        internal static string? Folder
        {
            get
            {
                lock (s_lock)
                {
                    return s_folder;
                }
            }
            set
            {
                lock (s_lock)
                {
                    if (s_methods != null)
                    {
                        throw new InvalidOperationException(
                            $"The native library {s_fileName} is loaded already: name its folder before the first MgdLmxExporter is made.");
                    }
                    s_folder = value;
                }
            }
        }

        private static NativeFunctions Load()
        {
            lock (s_lock)
            {
                if (s_methods != null)
                {
                    return s_methods;
                }
                NativeModule.Prepare();
                var tried = new List<string>();
                int files = 0;
                foreach (string path in Candidates())
                {
                    if (!File.Exists(path))
                    {
                        tried.Add($"{path}: no such file");
                        continue;
                    }
                    files++;
                    if (TryLoad(path, out NativeFunctions? methods, out string failure))
                    {
                        return s_methods = methods!;
                    }
                    tried.Add($"{path}: {failure}");
                }
#if NET8_0_OR_GREATER
                // Only where none of our paths holds a file: a damaged one would be handed to the
                // system's loader unchecked by the context.
                if (files == 0 && FromLoadContext(tried) is NativeFunctions fromContext)
                {
                    return s_methods = fromContext;
                }
#endif
                throw new DllNotFoundException(NotFoundMessage(tried));
            }
        }

        private static bool TryLoad(string path, out NativeFunctions? methods, out string failure)
        {
            methods = null;
            string? damage = NativeImageCheck.Damage(path, NativeModule.IsWindows);
            if (damage != null)
            {
                failure = damage;
                return false;
            }
            if (!NativeModule.TryLoad(path, out IntPtr module, out failure))
            {
                return false;
            }
            if (!Bind(module, out methods, out failure))
            {
                NativeModule.Free(module);
                return false;
            }
            return true;
        }

        // The module's functions; a module that lacks one is not this version's library.
        private static bool Bind(IntPtr module, out NativeFunctions? methods, out string failure)
        {
            methods = NativeFunctions.From(module, out string? missing);
            if (methods is null)
            {
                failure = $"not the native library of {Self.Name} {Self.Version}: it lacks {missing}";
                return false;
            }
            failure = string.Empty;
            return true;
        }

        private static AssemblyName Self => typeof(NativeLibraryLoader).Assembly.GetName();

        // The full paths to try, in order, each once.
        private static IEnumerable<string> Candidates()
        {
            var folders = new List<string>();
            if (s_folder != null)
            {
                folders.Add(s_folder);
            }
            Assembly self = typeof(NativeLibraryLoader).Assembly;
            string? location = Location(self);
            if (location != null)
            {
                folders.Add(Path.GetDirectoryName(location)!);
            }
#if !NET8_0_OR_GREATER
            // .NET Framework's shadow copying runs the assembly from a cache folder; the native file
            // stays where the assembly was deployed.
            if (Deployed(self) is string deployed)
            {
                folders.Add(deployed);
            }
#endif
            if (location is null)
            {
                // A single-file program keeps its native files beside it.
                folders.Add(AppContext.BaseDirectory);
            }
            var paths = new List<string>();
            foreach (string folder in folders)
            {
                paths.Add(Path.Combine(folder, s_fileName));
                if (s_runtimeIdentifier != null)
                {
                    paths.Add(Path.Combine(folder, "runtimes", s_runtimeIdentifier, "native", s_fileName));
                }
            }
#if NET8_0_OR_GREATER
            // The native folders of the host's own deps.json, as the runtime would probe them.
            if (AppContext.GetData("NATIVE_DLL_SEARCH_DIRECTORIES") is string searched)
            {
                foreach (string folder in searched.Split(Path.PathSeparator, StringSplitOptions.RemoveEmptyEntries))
                {
                    if (Path.IsPathFullyQualified(folder))
                    {
                        paths.Add(Path.Combine(folder, s_fileName));
                    }
                }
            }
#endif
            var seen = new HashSet<string>(NativeModule.IsWindows ? StringComparer.OrdinalIgnoreCase : StringComparer.Ordinal);
            foreach (string path in paths)
            {
                string full = Path.GetFullPath(path);
                if (seen.Add(full))
                {
                    yield return full;
                }
            }
        }

        // The assembly's file, or null when it has none (loaded from bytes, or inside a single-file program).
        private static string? Location(Assembly self) => self.Location.Length == 0 ? null : self.Location;

#if !NET8_0_OR_GREATER
        private static string? Deployed(Assembly self)
        {
            try
            {
                return Uri.TryCreate(self.CodeBase, UriKind.Absolute, out Uri? codeBase) && codeBase.IsFile
                    ? Path.GetDirectoryName(codeBase.LocalPath)
                    : null;
            }
            catch (NotSupportedException)
            {
                return null;  // .NET gives no code base for an assembly without a file
            }
        }
#endif

#if NET8_0_OR_GREATER
        // What the load context that loaded this assembly answers for the library's name, as the
        // runtime asks it first for an import: a host's context that resolves through the add-in's
        // deps.json, say. The runtime's own search after it (NativeLibrary.Load with the assembly)
        // would go on to a search by name on .NET 8, so the context alone is asked.
        private static NativeFunctions? FromLoadContext(List<string> tried)
        {
            AssemblyLoadContext? context = AssemblyLoadContext.GetLoadContext(typeof(NativeLibraryLoader).Assembly);
            if (context is null || context == AssemblyLoadContext.Default)
            {
                return null;  // the default context resolves no native library of its own
            }
            MethodInfo? resolve = typeof(AssemblyLoadContext).GetMethod("LoadUnmanagedDll",
                BindingFlags.Instance | BindingFlags.NonPublic, null, new[] { typeof(string) }, null);
            string what = $"the load context \"{context.Name}\" for {LibraryName}";
            if (resolve is null)
            {
                return null;
            }
            IntPtr module;
            try
            {
                module = (IntPtr)resolve.Invoke(context, new object[] { LibraryName })!;
            }
            catch (TargetInvocationException e)
            {
                tried.Add($"{what}: {e.InnerException?.Message ?? e.Message}");
                return null;
            }
            if (module == IntPtr.Zero)
            {
                tried.Add($"{what}: nothing found");
                return null;
            }
            // The context's module is the context's: it stays loaded whether or not it is ours.
            if (!Bind(module, out NativeFunctions? methods, out string failure))
            {
                tried.Add($"{what}: {failure}");
                return null;
            }
            return methods;
        }
#endif

        private static string NotFoundMessage(List<string> tried)
        {
            var text = new StringBuilder();
            AssemblyName self = Self;
            bool fromBytes = Location(typeof(NativeLibraryLoader).Assembly) is null && s_folder is null;
            text.Append($"{self.Name} could not load its native library {s_fileName}.");
            if (fromBytes)
            {
                text.Append($" {self.Name}.dll was loaded without a file of its own (from bytes, say), so it has no folder to find {s_fileName} in.");
            }
            text.Append(" Tried:");
            foreach (string line in tried)
            {
                text.Append("\n  ").Append(line);
            }
            string runtimes = s_runtimeIdentifier is null ? "runtimes/<rid>/native" : $"runtimes/{s_runtimeIdentifier}/native";
            if (fromBytes)
            {
                text.Append($"\nName the folder that holds {s_fileName} with LmxExporterMgd.LmxNativeLibrary.Folder before the first MgdLmxExporter is made.");
            }
            else
            {
                text.Append($"\nDeploy the add-in's build output whole: {s_fileName} belongs beside {self.Name}.dll or in {runtimes}/ below it.");
            }
            return text.ToString();
        }

        private static string FileEnding() =>
            RuntimeInformation.IsOSPlatform(OSPlatform.Windows) ? ".dll"
            : RuntimeInformation.IsOSPlatform(OSPlatform.OSX) ? ".dylib"
            : ".so";

        // The package's folder name for this process: win-x64, linux-x64 (null on other systems).
        private static string? RuntimeIdentifier()
        {
            string? system =
                RuntimeInformation.IsOSPlatform(OSPlatform.Windows) ? "win"
                : RuntimeInformation.IsOSPlatform(OSPlatform.Linux) ? "linux"
                : RuntimeInformation.IsOSPlatform(OSPlatform.OSX) ? "osx"
                : null;
            return system is null ? null : $"{system}-{RuntimeInformation.ProcessArchitecture.ToString().ToLowerInvariant()}";
        }
    }
}
