using System;
using System.Collections.Generic;
using System.IO;
using System.Reflection;
using System.Runtime.InteropServices;
using System.Text;

namespace LmxExporterMgd
{
    /// <summary>
    /// Loads the package's native file (<see cref="NativeMethods.LibraryName"/> with the platform's
    /// ending) by full path from this assembly's own folder, before the first native call: beside the
    /// assembly, then in <c>runtimes/&lt;rid&gt;/native/</c> below it. A host loads an add-in from the
    /// add-in's folder while its own folder and the current folder are elsewhere, so the runtime's
    /// search by name alone misses the file; where ours finds nothing, the runtime's search (a host's
    /// load context resolving through the add-in's deps.json, say) still has its turn.
    /// </summary>
    /// <remarks>
    /// net8.0: <c>NativeLibrary</c>, and a resolver for this assembly that hands the runtime
    /// the loaded file. netstandard2.0 on Windows (.NET Framework): <c>LoadLibraryExW</c>, after which
    /// the import by name binds to the module already loaded. Mono: the runtime's own search. When
    /// nothing loads, <see cref="EnsureLoaded"/> raises one <see cref="DllNotFoundException"/> that
    /// lists every path tried and why each failed; the resolver itself never throws.
    /// </remarks>
    internal static class NativeLibraryLoader
    {
        // The loaded file, or zero when none of our paths loaded.
        private static readonly IntPtr s_library;
        // One line per path tried, with why it failed.
        private static readonly List<string> s_failures = new List<string>();
        private static readonly string s_fileName = NativeMethods.LibraryName + FileEnding();
        private static readonly string? s_runtimeIdentifier = RuntimeIdentifier();
        private static volatile bool s_runtimeFound;

        static NativeLibraryLoader()
        {
#if NET8_0_OR_GREATER
            try
            {
                NativeLibrary.SetDllImportResolver(typeof(NativeLibraryLoader).Assembly, Resolve);
            }
            catch (InvalidOperationException)
            {
                // The host set a resolver for this assembly first: its answer is the one that counts.
                s_failures.Add("  (the host set its own import resolver for this assembly)");
            }
#else
            if (!RuntimeInformation.IsOSPlatform(OSPlatform.Windows) || Type.GetType("Mono.Runtime") != null)
            {
                return;  // the runtime's own search
            }
#endif
            foreach (string path in Candidates())
            {
                if (TryLoad(path, out IntPtr library, out string failure))
                {
                    s_library = library;
                    return;
                }
                s_failures.Add($"  {path}: {failure}");
            }
        }

        /// <summary>
        /// Makes sure the native file is loaded; call before the first native call.
        /// </summary>
        /// <exception cref="DllNotFoundException">No path held a file that loads: the message lists
        /// every path tried and why each failed.</exception>
        internal static void EnsureLoaded()
        {
            if (s_library != IntPtr.Zero || s_runtimeFound)
            {
                return;
            }
            try
            {
                // A call without effect, through the runtime's own search.
                unsafe
                {
                    _ = NativeMethods.lmx_last_error();
                }
                s_runtimeFound = true;
            }
            catch (DllNotFoundException runtime)
            {
                throw new DllNotFoundException(NotFoundMessage(runtime.Message), runtime);
            }
            catch (BadImageFormatException runtime)
            {
                // A file by that name that is not a library of this platform.
                throw new DllNotFoundException(NotFoundMessage(runtime.Message), runtime);
            }
        }

        private static string NotFoundMessage(string runtimeMessage)
        {
            var text = new StringBuilder();
            AssemblyName self = typeof(NativeLibraryLoader).Assembly.GetName();
            text.Append($"{self.Name} could not load its native library {s_fileName}. Tried:");
            foreach (string failure in s_failures)
            {
                text.Append('\n').Append(failure);
            }
            // The runtime names each path it tried on a line of its own after its first (Linux); a
            // message of one line is the whole answer (Windows).
            string[] lines = runtimeMessage.Replace("\r", "").Split(new[] { '\n' }, StringSplitOptions.RemoveEmptyEntries);
            text.Append($"\n  the runtime's own search for {NativeMethods.Library}:");
            if (lines.Length == 1)
            {
                text.Append(' ').Append(lines[0].Trim());
            }
            for (int i = 1; i < lines.Length; i++)
            {
                text.Append("\n    ").Append(lines[i].Trim());
            }
            string runtimes = s_runtimeIdentifier is null ? "runtimes/<rid>/native" : $"runtimes/{s_runtimeIdentifier}/native";
            text.Append($"\nDeploy the add-in's build output whole: {s_fileName} belongs beside {self.Name}.dll or in {runtimes}/ below it.");
            return text.ToString();
        }

        // Beside the assembly, then runtimes/<rid>/native below it; where the assembly has no file
        // (loaded from bytes, a single-file program), the application's folder.
        private static IEnumerable<string> Candidates()
        {
            var folders = new List<string>();
            Assembly self = typeof(NativeLibraryLoader).Assembly;
            if (self.Location.Length != 0)
            {
                folders.Add(Path.GetDirectoryName(self.Location)!);
            }
#if !NET8_0_OR_GREATER
            // .NET Framework's shadow copying runs the assembly from a cache folder; the native file
            // stays where the assembly was deployed.
            if (Uri.TryCreate(self.CodeBase, UriKind.Absolute, out Uri? codeBase) && codeBase.IsFile)
            {
                string deployed = Path.GetDirectoryName(codeBase.LocalPath)!;
                if (!folders.Exists(f => string.Equals(f, deployed, StringComparison.OrdinalIgnoreCase)))
                {
                    folders.Add(deployed);
                }
            }
#endif
            if (folders.Count == 0)
            {
                folders.Add(AppContext.BaseDirectory);
            }
            foreach (string folder in folders)
            {
                yield return Path.Combine(folder, s_fileName);
                if (s_runtimeIdentifier != null)
                {
                    yield return Path.Combine(folder, "runtimes", s_runtimeIdentifier, "native", s_fileName);
                }
            }
        }

        private static bool TryLoad(string path, out IntPtr library, out string failure)
        {
            library = IntPtr.Zero;
            failure = string.Empty;
            if (!File.Exists(path))
            {
                failure = "no such file";
                return false;
            }
#if NET8_0_OR_GREATER
            if (NativeLibrary.TryLoad(path, out library))
            {
                return true;
            }
            if (!OperatingSystem.IsWindows())
            {
                try
                {
                    // Only to learn why: TryLoad tells nothing.
                    library = NativeLibrary.Load(path);
                    return true;
                }
                catch (DllNotFoundException e)
                {
                    failure = Reason(e.Message, path);
                    return false;
                }
            }
#endif
            // Windows says why in its last error, with no exception thrown.
            library = LoadLibraryExW(path, IntPtr.Zero, LoadWithAlteredSearchPath);
            if (library != IntPtr.Zero)
            {
                return true;
            }
            int error = Marshal.GetLastWin32Error();
            failure = $"{new System.ComponentModel.Win32Exception(error).Message} (error {error})";
            return false;
        }

#if NET8_0_OR_GREATER
        // Why the runtime could not load one path: the last line of its message, without the path
        // ("file too short").
        private static string Reason(string message, string path)
        {
            string[] lines = message.Replace("\r", "").Split('\n', StringSplitOptions.RemoveEmptyEntries);
            string reason = lines.Length == 0 ? message : lines[^1].Trim();
            return reason.StartsWith(path + ": ", StringComparison.Ordinal) ? reason.Substring(path.Length + 2) : reason;
        }

        // Never throws: an exception thrown here ends the process on some platforms. A file that did
        // not load gives zero, and the runtime goes on with its own search.
        private static IntPtr Resolve(string libraryName, Assembly assembly, DllImportSearchPath? searchPath) =>
            libraryName == NativeMethods.Library ? s_library : IntPtr.Zero;
#endif

        // The DLL's own imports are looked for in its folder, not the host's.
        private const uint LoadWithAlteredSearchPath = 0x00000008;

        [DllImport("kernel32", CharSet = CharSet.Unicode, ExactSpelling = true, SetLastError = true)]
        private static extern IntPtr LoadLibraryExW(string fileName, IntPtr file, uint flags);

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
