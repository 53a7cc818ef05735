using System;
using System.Runtime.InteropServices;
#if NET8_0_OR_GREATER
using System.Runtime.CompilerServices;
#endif

namespace LmxExporterMgd
{
    /// <summary>
    /// Every import of the native library, one per function of its C ABI (host/native/lmxexporter.h).
    /// Texts go as zero-terminated UTF-16 buffers from <see cref="Marshal.StringToHGlobalUni"/>;
    /// booleans as 0 or 1. The library is the package's native file, liblmxexporter-&lt;version&gt;
    /// (<c>LibraryName</c>, generated from LmxVersion.props), which <see cref="NativeLibraryLoader"/>
    /// loads before the first call; it never shares a file name with this assembly, LmxExporter.dll,
    /// on a case-insensitive file system, nor with another version of itself.
    /// </summary>
    internal static unsafe partial class NativeMethods
    {
#if NET8_0_OR_GREATER
        internal const string Library = LibraryName;
#else
        // .NET Framework adds no ".dll" to a name with a dot in it; Mono drops the ".dll" to look for
        // the ".so".
        internal const string Library = LibraryName + ".dll";
#endif

#if NET8_0_OR_GREATER
        [LibraryImport(Library)]
        [UnmanagedCallConv(CallConvs = new[] { typeof(CallConvCdecl) })]
        internal static partial int lmx_exporter_new(out LmxExporterHandle exporter);

        [LibraryImport(Library)]
        [UnmanagedCallConv(CallConvs = new[] { typeof(CallConvCdecl) })]
        internal static partial void lmx_exporter_free(IntPtr exporter);

        [LibraryImport(Library)]
        [UnmanagedCallConv(CallConvs = new[] { typeof(CallConvCdecl) })]
        internal static partial int lmx_exporter_is_empty(LmxExporterHandle exporter, out int result);

        [LibraryImport(Library)]
        [UnmanagedCallConv(CallConvs = new[] { typeof(CallConvCdecl) })]
        internal static partial int lmx_exporter_export(LmxExporterHandle exporter, IntPtr fileName, out int result);

        [LibraryImport(Library)]
        [UnmanagedCallConv(CallConvs = new[] { typeof(CallConvCdecl) })]
        internal static partial int lmx_exporter_add_heliodon(LmxExporterHandle exporter, IntPtr name,
            double latitude, double longitude, double timezone, out int result);

        [LibraryImport(Library)]
        [UnmanagedCallConv(CallConvs = new[] { typeof(CallConvCdecl) })]
        internal static partial int lmx_exporter_add_view(LmxExporterHandle exporter, IntPtr name, int isActive,
            int isPerspective, int heliodonIndex, int scale, double eyeX, double eyeY, double eyeZ,
            double dirX, double dirY, double dirZ, double upX, double upY, double upZ, out int result);

        [LibraryImport(Library)]
        [UnmanagedCallConv(CallConvs = new[] { typeof(CallConvCdecl) })]
        internal static partial int lmx_exporter_add_material(LmxExporterHandle exporter, IntPtr name,
            double r, double g, double b, double transparency, out int result);

        [LibraryImport(Library)]
        [UnmanagedCallConv(CallConvs = new[] { typeof(CallConvCdecl) })]
        internal static partial int lmx_exporter_add_triangle(LmxExporterHandle exporter,
            double x1, double y1, double z1, double x2, double y2, double z2, double x3, double y3, double z3,
            int materialIndex);

        [LibraryImport(Library)]
        [UnmanagedCallConv(CallConvs = new[] { typeof(CallConvCdecl) })]
        internal static partial int lmx_exporter_begin_mesh(LmxExporterHandle exporter);

        [LibraryImport(Library)]
        [UnmanagedCallConv(CallConvs = new[] { typeof(CallConvCdecl) })]
        internal static partial int lmx_exporter_add_mesh_vertex(LmxExporterHandle exporter,
            double x, double y, double z);

        [LibraryImport(Library)]
        [UnmanagedCallConv(CallConvs = new[] { typeof(CallConvCdecl) })]
        internal static partial int lmx_exporter_add_mesh_triangle(LmxExporterHandle exporter,
            uint v1, uint v2, uint v3, int materialIndex);

        [LibraryImport(Library)]
        [UnmanagedCallConv(CallConvs = new[] { typeof(CallConvCdecl) })]
        internal static partial int lmx_exporter_end_mesh(LmxExporterHandle exporter);

        [LibraryImport(Library)]
        [UnmanagedCallConv(CallConvs = new[] { typeof(CallConvCdecl) })]
        // A raw pointer: the caller holds a reference on the handle across the call and what follows.
        internal static partial int lmx_exporter_memory(IntPtr exporter, out ulong bytes);

        [LibraryImport(Library)]
        [UnmanagedCallConv(CallConvs = new[] { typeof(CallConvCdecl) })]
        internal static partial byte* lmx_last_error();
#else
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        internal static extern int lmx_exporter_new(out LmxExporterHandle exporter);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        internal static extern void lmx_exporter_free(IntPtr exporter);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        internal static extern int lmx_exporter_is_empty(LmxExporterHandle exporter, out int result);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        internal static extern int lmx_exporter_export(LmxExporterHandle exporter, IntPtr fileName, out int result);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        internal static extern int lmx_exporter_add_heliodon(LmxExporterHandle exporter, IntPtr name,
            double latitude, double longitude, double timezone, out int result);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        internal static extern int lmx_exporter_add_view(LmxExporterHandle exporter, IntPtr name, int isActive,
            int isPerspective, int heliodonIndex, int scale, double eyeX, double eyeY, double eyeZ,
            double dirX, double dirY, double dirZ, double upX, double upY, double upZ, out int result);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        internal static extern int lmx_exporter_add_material(LmxExporterHandle exporter, IntPtr name,
            double r, double g, double b, double transparency, out int result);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        internal static extern int lmx_exporter_add_triangle(LmxExporterHandle exporter,
            double x1, double y1, double z1, double x2, double y2, double z2, double x3, double y3, double z3,
            int materialIndex);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        internal static extern int lmx_exporter_begin_mesh(LmxExporterHandle exporter);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        internal static extern int lmx_exporter_add_mesh_vertex(LmxExporterHandle exporter,
            double x, double y, double z);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        internal static extern int lmx_exporter_add_mesh_triangle(LmxExporterHandle exporter,
            uint v1, uint v2, uint v3, int materialIndex);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        internal static extern int lmx_exporter_end_mesh(LmxExporterHandle exporter);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        // A raw pointer: the caller holds a reference on the handle across the call and what follows.
        internal static extern int lmx_exporter_memory(IntPtr exporter, out ulong bytes);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        internal static extern byte* lmx_last_error();
#endif

        /// <summary>The calling thread's last native failure text, decoded from UTF-8.</summary>
        internal static string LastErrorText()
        {
            byte* text = lmx_last_error();
            if (text == null)
            {
                return string.Empty;
            }
            int length = 0;
            while (text[length] != 0)
            {
                length++;
            }
            return System.Text.Encoding.UTF8.GetString(text, length);
        }
    }
}
