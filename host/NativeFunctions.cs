using System;

namespace LmxExporterMgd
{
    /// <summary>
    /// The functions of the native library's C ABI (host/native/lmxexporter.h), taken from the exports
    /// of the one module that <see cref="NativeLibraryLoader"/> loaded and called through function
    /// pointers: no import binds by a module's name, so another module of our file's name, loaded
    /// first, cannot take these calls. Texts go as zero-terminated UTF-16 buffers from
    /// <see cref="System.Runtime.InteropServices.Marshal.StringToHGlobalUni"/>, booleans as 0 or 1,
    /// results through pointers to the caller's locals.
    /// </summary>
    internal sealed unsafe class NativeFunctions
    {
        internal readonly delegate* unmanaged[Cdecl]<IntPtr*, int> New;
        internal readonly delegate* unmanaged[Cdecl]<IntPtr, void> Free;
        internal readonly delegate* unmanaged[Cdecl]<IntPtr, int*, int> IsEmpty;
        internal readonly delegate* unmanaged[Cdecl]<IntPtr, IntPtr, int*, int> Export;
        internal readonly delegate* unmanaged[Cdecl]<IntPtr, IntPtr, double, double, double, int*, int> AddHeliodon;
        internal readonly delegate* unmanaged[Cdecl]<IntPtr, IntPtr, double, double, double, int, int, int*, int> AddHeliodonAt;
        internal readonly delegate* unmanaged[Cdecl]<IntPtr, IntPtr, int, int, int, int,
            double, double, double, double, double, double, double, double, double, int*, int> AddView;
        internal readonly delegate* unmanaged[Cdecl]<IntPtr, IntPtr, double, double, double, double, int*, int> AddMaterial;
        internal readonly delegate* unmanaged[Cdecl]<IntPtr,
            double, double, double, double, double, double, double, double, double, int, int> AddTriangle;
        internal readonly delegate* unmanaged[Cdecl]<IntPtr, int> BeginMesh;
        internal readonly delegate* unmanaged[Cdecl]<IntPtr, double, double, double, int> AddMeshVertex;
        internal readonly delegate* unmanaged[Cdecl]<IntPtr, uint, uint, uint, int, int> AddMeshTriangle;
        internal readonly delegate* unmanaged[Cdecl]<IntPtr, int> EndMesh;
        internal readonly delegate* unmanaged[Cdecl]<IntPtr, double*, uint, uint*, uint, int, int> AddMesh;
        internal readonly delegate* unmanaged[Cdecl]<IntPtr, double*, uint, int, int> AddTriangles;
        internal readonly delegate* unmanaged[Cdecl]<IntPtr, IntPtr, IntPtr, int> BeginElement;
        internal readonly delegate* unmanaged[Cdecl]<IntPtr, int> EndElement;
        internal readonly delegate* unmanaged[Cdecl]<IntPtr, ulong*, int> Memory;
        internal readonly delegate* unmanaged[Cdecl]<byte*> LastError;
        internal readonly delegate* unmanaged[Cdecl]<byte*> LastErrorPath;
        internal readonly delegate* unmanaged[Cdecl]<byte*> LastErrorReason;

        // Every export, from module; the first one it lacks in missing (then the table is not to be used).
        private NativeFunctions(IntPtr module, out string? missing)
        {
            string? lacking = null;
            IntPtr Find(string name)
            {
                IntPtr address = NativeModule.Export(module, name);
                if (address == IntPtr.Zero)
                {
                    lacking ??= name;
                }
                return address;
            }

            New = (delegate* unmanaged[Cdecl]<IntPtr*, int>)Find("lmx_exporter_new");
            Free = (delegate* unmanaged[Cdecl]<IntPtr, void>)Find("lmx_exporter_free");
            IsEmpty = (delegate* unmanaged[Cdecl]<IntPtr, int*, int>)Find("lmx_exporter_is_empty");
            Export = (delegate* unmanaged[Cdecl]<IntPtr, IntPtr, int*, int>)Find("lmx_exporter_export");
            AddHeliodon = (delegate* unmanaged[Cdecl]<IntPtr, IntPtr, double, double, double, int*, int>)Find("lmx_exporter_add_heliodon");
            AddHeliodonAt = (delegate* unmanaged[Cdecl]<IntPtr, IntPtr, double, double, double, int, int, int*, int>)Find("lmx_exporter_add_heliodon_at");
            AddView = (delegate* unmanaged[Cdecl]<IntPtr, IntPtr, int, int, int, int,
                double, double, double, double, double, double, double, double, double, int*, int>)Find("lmx_exporter_add_view");
            AddMaterial = (delegate* unmanaged[Cdecl]<IntPtr, IntPtr, double, double, double, double, int*, int>)Find("lmx_exporter_add_material");
            AddTriangle = (delegate* unmanaged[Cdecl]<IntPtr,
                double, double, double, double, double, double, double, double, double, int, int>)Find("lmx_exporter_add_triangle");
            BeginMesh = (delegate* unmanaged[Cdecl]<IntPtr, int>)Find("lmx_exporter_begin_mesh");
            AddMeshVertex = (delegate* unmanaged[Cdecl]<IntPtr, double, double, double, int>)Find("lmx_exporter_add_mesh_vertex");
            AddMeshTriangle = (delegate* unmanaged[Cdecl]<IntPtr, uint, uint, uint, int, int>)Find("lmx_exporter_add_mesh_triangle");
            EndMesh = (delegate* unmanaged[Cdecl]<IntPtr, int>)Find("lmx_exporter_end_mesh");
            AddMesh = (delegate* unmanaged[Cdecl]<IntPtr, double*, uint, uint*, uint, int, int>)Find("lmx_exporter_add_mesh");
            AddTriangles = (delegate* unmanaged[Cdecl]<IntPtr, double*, uint, int, int>)Find("lmx_exporter_add_triangles");
            BeginElement = (delegate* unmanaged[Cdecl]<IntPtr, IntPtr, IntPtr, int>)Find("lmx_exporter_begin_element");
            EndElement = (delegate* unmanaged[Cdecl]<IntPtr, int>)Find("lmx_exporter_end_element");
            Memory = (delegate* unmanaged[Cdecl]<IntPtr, ulong*, int>)Find("lmx_exporter_memory");
            LastError = (delegate* unmanaged[Cdecl]<byte*>)Find("lmx_last_error");
            LastErrorPath = (delegate* unmanaged[Cdecl]<byte*>)Find("lmx_last_error_path");
            LastErrorReason = (delegate* unmanaged[Cdecl]<byte*>)Find("lmx_last_error_reason");
            missing = lacking;
        }

        /// <summary>
        /// The functions of <paramref name="module"/>, or null when it lacks one: then it is not our
        /// library of this version, and <paramref name="missing"/> names the first function it lacks.
        /// </summary>
        internal static NativeFunctions? From(IntPtr module, out string? missing)
        {
            var methods = new NativeFunctions(module, out missing);
            return missing is null ? methods : null;
        }

        /// <summary>One of the texts the last failure on this thread left, decoded from UTF-8; null for none.</summary>
        internal static string? Text(byte* text)
        {
            if (text == null)
            {
                return null;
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
