using System;
using System.IO;
using System.Runtime.InteropServices;

namespace LmxExporterMgd
{
    /// <summary>
    /// Where <see cref="MgdLmxExporter"/> looks for its native file, <c>liblmxexporter-&lt;version&gt;.dll</c>
    /// (Windows) or <c>.so</c> (Linux), for hosts whose add-in assembly has no folder of its own.
    /// </summary>
    /// <remarks>
    /// By default the file is found from this assembly's own folder: beside <c>LmxExporter.dll</c>,
    /// then in <c>runtimes/&lt;rid&gt;/native/</c> below it. A host that loads the add-in from bytes
    /// (no <see cref="System.Reflection.Assembly.Location"/>), or copies the assembly somewhere
    /// without its native file, names the file's folder here before the first
    /// <see cref="MgdLmxExporter"/> is made; it is then tried first, and the usual places after it.
    /// The setting belongs to this copy of the assembly: an add-in in a load context of its own sets
    /// its own.
    /// </remarks>
    public static class LmxNativeLibrary
    {
        /// <summary>
        /// The folder that holds the native file (directly, or in <c>runtimes/&lt;rid&gt;/native/</c>
        /// below it), tried before this assembly's own folder; null (the default) for none.
        /// </summary>
        /// <value>A fully qualified path, such as <c>C:\ProgramData\MyAddIn</c> or <c>/opt/myaddin</c>.</value>
        /// <exception cref="ArgumentException">The path is empty or not fully qualified (it would depend
        /// on the current folder).</exception>
        /// <exception cref="InvalidOperationException">The native file is loaded already: the setting
        /// can no longer change which file this process uses.</exception>
        public static string? Folder
        {
            get => NativeLibraryLoader.Folder;
            set
            {
                if (value != null && !IsFullyQualified(value))
                {
                    throw new ArgumentException($"The native library's folder must be a fully qualified path, not \"{value}\".", nameof(value));
                }
                NativeLibraryLoader.Folder = value is null ? null : Path.GetFullPath(value);
            }
        }

        // A path that names the same folder whatever the current folder and drive are.
        private static bool IsFullyQualified(string path)
        {
            if (path.Length == 0)
            {
                return false;
            }
            if (!RuntimeInformation.IsOSPlatform(OSPlatform.Windows))
            {
                return path[0] == '/';
            }
            bool separator(char c) => c == '\\' || c == '/';
            return (path.Length >= 2 && separator(path[0]) && separator(path[1]))
                || (path.Length >= 3 && char.IsLetter(path[0]) && path[1] == ':' && separator(path[2]));
        }
    }
}
