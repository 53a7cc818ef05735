using System;
using System.Runtime.InteropServices;

// The assembly's only imports are the system's loader (kernel32, libdl): looked for among the
// system's own libraries, never in the assembly's, the application's or the current folder.
[assembly: DefaultDllImportSearchPaths(DllImportSearchPath.System32)]

namespace LmxExporterMgd
{
    /// <summary>
    /// The system's loader, by full path only: loads a native file and finds its exports in that one
    /// module, so that no module found by name (another of our file's name loaded first, say) can
    /// answer for it. net8.0 uses <c>NativeLibrary</c>; netstandard2.0 calls the loader itself
    /// (<c>LoadLibraryExW</c> and <c>GetProcAddress</c> on Windows, <c>dlopen</c> and <c>dlsym</c>
    /// elsewhere), on every runtime that runs it (.NET Framework, .NET, Mono). On Windows both use
    /// <c>LoadLibraryExW</c>, whose flag has the file's own imports looked for in its folder, and
    /// whose last error says why a load failed.
    /// </summary>
    internal static class NativeModule
    {
        internal static readonly bool IsWindows = RuntimeInformation.IsOSPlatform(OSPlatform.Windows);

        /// <summary>
        /// Binds the system imports below now. Under Wine, an import made for the first time after an
        /// exception was caught hung the process, so they are made before anything can throw.
        /// </summary>
        internal static void Prepare()
        {
            if (IsWindows)
            {
                Marshal.PrelinkAll(typeof(Kernel32));
            }
#if !NET8_0_OR_GREATER
            else
            {
                Marshal.PrelinkAll(typeof(LibDl));
            }
#endif
        }

        /// <summary>Loads the file at the full path <paramref name="path"/>; on failure, says why.</summary>
        internal static bool TryLoad(string path, out IntPtr module, out string failure)
        {
            failure = string.Empty;
            if (IsWindows)
            {
                module = Kernel32.LoadLibraryExW(path, IntPtr.Zero, Kernel32.LoadWithAlteredSearchPath);
                if (module != IntPtr.Zero)
                {
                    return true;
                }
                int error = Marshal.GetLastWin32Error();
                failure = $"{new System.ComponentModel.Win32Exception(error).Message} (error {error})";
                return false;
            }
#if NET8_0_OR_GREATER
            try
            {
                module = NativeLibrary.Load(path);
                return true;
            }
            catch (Exception e) when (e is DllNotFoundException || e is BadImageFormatException)
            {
                module = IntPtr.Zero;
                failure = Reason(e.Message, path);
                return false;
            }
#else
            module = LibDl.dlopen(path, LibDl.RtldNow);
            if (module != IntPtr.Zero)
            {
                return true;
            }
            failure = Reason(Marshal.PtrToStringAnsi(LibDl.dlerror()) ?? "dlopen failed", path);
            return false;
#endif
        }

        /// <summary>The address of the export <paramref name="name"/> of <paramref name="module"/>, or zero.</summary>
        internal static IntPtr Export(IntPtr module, string name)
        {
#if NET8_0_OR_GREATER
            return NativeLibrary.TryGetExport(module, name, out IntPtr address) ? address : IntPtr.Zero;
#else
            return IsWindows ? Kernel32.GetProcAddress(module, name) : LibDl.dlsym(module, name);
#endif
        }

        /// <summary>Unloads a module that turned out not to be ours.</summary>
        internal static void Free(IntPtr module)
        {
            if (IsWindows)
            {
                Kernel32.FreeLibrary(module);
                return;
            }
#if NET8_0_OR_GREATER
            NativeLibrary.Free(module);
#else
            LibDl.dlclose(module);
#endif
        }

        // Why one path did not load: the loader's last line, without the path it starts with
        // ("file too short").
        private static string Reason(string message, string path)
        {
            string[] lines = message.Replace("\r", "").Split(new[] { '\n' }, StringSplitOptions.RemoveEmptyEntries);
            string reason = lines.Length == 0 ? message : lines[lines.Length - 1].Trim();
            return reason.StartsWith(path + ": ", StringComparison.Ordinal) ? reason.Substring(path.Length + 2) : reason;
        }

        private static class Kernel32
        {
            // The DLL's own imports are looked for in its folder, not the host's.
            internal const uint LoadWithAlteredSearchPath = 0x00000008;

            [DllImport("kernel32", CharSet = CharSet.Unicode, ExactSpelling = true, SetLastError = true)]
            internal static extern IntPtr LoadLibraryExW(string fileName, IntPtr file, uint flags);

            [DllImport("kernel32", CharSet = CharSet.Ansi, ExactSpelling = true, BestFitMapping = false)]
            internal static extern IntPtr GetProcAddress(IntPtr module, string name);

            [DllImport("kernel32", ExactSpelling = true)]
            [return: MarshalAs(UnmanagedType.Bool)]
            internal static extern bool FreeLibrary(IntPtr module);
        }

#if !NET8_0_OR_GREATER
        // glibc's loader; libdl.so.2 is its stable name (the functions live in libc.so.6 since 2.34,
        // and libdl.so.2 stays for programs linked against it).
        private static class LibDl
        {
            internal const int RtldNow = 2;

            [DllImport("libdl.so.2", CharSet = CharSet.Ansi, ExactSpelling = true, BestFitMapping = false)]
            internal static extern IntPtr dlopen(string fileName, int flags);

            [DllImport("libdl.so.2", CharSet = CharSet.Ansi, ExactSpelling = true, BestFitMapping = false)]
            internal static extern IntPtr dlsym(IntPtr module, string name);

            [DllImport("libdl.so.2", ExactSpelling = true)]
            internal static extern int dlclose(IntPtr module);

            [DllImport("libdl.so.2", ExactSpelling = true)]
            internal static extern IntPtr dlerror();
        }
#endif
    }
}
