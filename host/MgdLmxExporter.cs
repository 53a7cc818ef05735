using System;
using System.Runtime.InteropServices;

namespace LmxExporterMgd
{
    /// <summary>
    /// Collects a model's sun settings, views, materials and triangles, and exports them as one LMX
    /// scene document. Each instance owns one native exporter; release it with <see cref="Dispose"/>
    /// (the finaliser releases it otherwise).
    /// </summary>
    /// <remarks>
    /// Lengths are in feet (the document receives centimetres), angles in radians, the time zone in
    /// hours, colours and transparency as fractions from 0 to 1. Nothing is written before
    /// <see cref="Export"/>, which may be called more than once. An instance is used by one thread at
    /// a time. A native failure raises <see cref="LmxNativeException"/> (an <see cref="SEHException"/>)
    /// whose message is the native text; the instance stays usable afterwards. The garbage collector
    /// is told how much native memory each instance holds (<see cref="GC.AddMemoryPressure"/>), so that
    /// instances dropped without <see cref="Dispose"/> are collected as that memory grows.
    /// </remarks>
    public class MgdLmxExporter : IDisposable
    {
        private readonly LmxExporterHandle? m_lmxExporter;

        /// <summary>Creates an exporter with nothing collected.</summary>
        /// <exception cref="LmxNativeException">The native exporter could not be created.</exception>
        /// <exception cref="DllNotFoundException">The native library is not where the assembly looks: the
        /// message lists every path tried.</exception>
        public MgdLmxExporter()
        {
            NativeLibraryLoader.EnsureLoaded();
            int status = NativeMethods.lmx_exporter_new(out LmxExporterHandle exporter);
            if (status != 0)
            {
                exporter.Dispose();
                GC.SuppressFinalize(this);
                LmxNativeException.ThrowIfFailed(status);
            }
            m_lmxExporter = exporter;
            exporter.TellCollector();
        }

        /// <summary>Releases the native exporter if <see cref="Dispose"/> was not called.</summary>
        ~MgdLmxExporter()
        {
            Release();
        }

        /// <summary>
        /// True when the scene holds fewer than 3 vertices or no face. <see cref="Export"/> does not
        /// consult it.
        /// </summary>
        /// <exception cref="ObjectDisposedException">The instance has been released.</exception>
        public bool IsEmpty()
        {
            LmxExporterHandle exporter = Exporter();
            int status = NativeMethods.lmx_exporter_is_empty(exporter, out int result);
            GC.KeepAlive(this);
            LmxNativeException.ThrowIfFailed(status);
            exporter.Called();
            return result != 0;
        }

        /// <summary>
        /// Writes a document of everything collected so far to <paramref name="fileName"/>, replacing
        /// the file only with a complete document.
        /// </summary>
        /// <param name="fileName">The path of the document to create or replace.</param>
        /// <returns>False when the document library made no document (the file is then untouched).</returns>
        /// <exception cref="ArgumentNullException"><paramref name="fileName"/> is null.</exception>
        /// <exception cref="LmxNativeException">The export failed, for example because the file cannot be opened.</exception>
        /// <exception cref="ObjectDisposedException">The instance has been released.</exception>
        public bool Export(string fileName)
        {
            LmxExporterHandle exporter = Exporter();
            using var text = new Utf16Text(fileName, nameof(fileName));
            int status = NativeMethods.lmx_exporter_export(exporter, text.Pointer, out int result);
            GC.KeepAlive(this);
            LmxNativeException.ThrowIfFailed(status);
            exporter.TellCollector();
            return result != 0;
        }

        /// <summary>Appends a sun setting; every call appends, also for a name used before.</summary>
        /// <param name="name">The sun setting's name.</param>
        /// <param name="latitude">Latitude in radians.</param>
        /// <param name="longitude">Longitude in radians.</param>
        /// <param name="timezone">Time zone in hours.</param>
        /// <returns>Its 0-based position: the <c>heliodonIndex</c> of the views that use it.</returns>
        /// <exception cref="ArgumentNullException"><paramref name="name"/> is null.</exception>
        /// <exception cref="ObjectDisposedException">The instance has been released.</exception>
        public int AddHeliodon(string name, double latitude, double longitude, double timezone)
        {
            LmxExporterHandle exporter = Exporter();
            using var text = new Utf16Text(name, nameof(name));
            int status = NativeMethods.lmx_exporter_add_heliodon(exporter, text.Pointer, latitude, longitude, timezone, out int result);
            GC.KeepAlive(this);
            LmxNativeException.ThrowIfFailed(status);
            exporter.Called();
            return result;
        }

        /// <summary>Appends a view; every call appends.</summary>
        /// <param name="name">The view's name.</param>
        /// <param name="isActive">Whether this is the current view.</param>
        /// <param name="isPerspective">Perspective (a camera) or parallel.</param>
        /// <param name="heliodonIndex">The position of its sun setting, as <see cref="AddHeliodon"/> returned it.</param>
        /// <param name="scale">The view's scale.</param>
        /// <param name="eyePositionX">Eye position, x, in feet.</param>
        /// <param name="eyePositionY">Eye position, y, in feet.</param>
        /// <param name="eyePositionZ">Eye position, z, in feet.</param>
        /// <param name="viewDirectionX">View direction, x.</param>
        /// <param name="viewDirectionY">View direction, y.</param>
        /// <param name="viewDirectionZ">View direction, z.</param>
        /// <param name="upDirectionX">Up direction, x.</param>
        /// <param name="upDirectionY">Up direction, y.</param>
        /// <param name="upDirectionZ">Up direction, z.</param>
        /// <returns>Its 0-based position.</returns>
        /// <exception cref="ArgumentNullException"><paramref name="name"/> is null.</exception>
        /// <exception cref="ObjectDisposedException">The instance has been released.</exception>
        public int AddView(string name, bool isActive, bool isPerspective, int heliodonIndex, int scale,
            double eyePositionX, double eyePositionY, double eyePositionZ,
            double viewDirectionX, double viewDirectionY, double viewDirectionZ,
            double upDirectionX, double upDirectionY, double upDirectionZ)
        {
            LmxExporterHandle exporter = Exporter();
            using var text = new Utf16Text(name, nameof(name));
            int status = NativeMethods.lmx_exporter_add_view(exporter, text.Pointer,
                isActive ? 1 : 0, isPerspective ? 1 : 0, heliodonIndex, scale,
                eyePositionX, eyePositionY, eyePositionZ, viewDirectionX, viewDirectionY, viewDirectionZ,
                upDirectionX, upDirectionY, upDirectionZ, out int result);
            GC.KeepAlive(this);
            LmxNativeException.ThrowIfFailed(status);
            exporter.Called();
            return result;
        }

        /// <summary>
        /// Adds a material, unless one of this name exists: then that one's index comes back and its
        /// colour and transparency stay as first given.
        /// </summary>
        /// <param name="name">The material's name.</param>
        /// <param name="r">Red, 0 to 1.</param>
        /// <param name="g">Green, 0 to 1.</param>
        /// <param name="b">Blue, 0 to 1.</param>
        /// <param name="transparency">Transparency, 0 to 1.</param>
        /// <returns>The material's 0-based index, for <see cref="AddTriangle"/> and <see cref="AddMeshTriangle"/>.</returns>
        /// <exception cref="ArgumentNullException"><paramref name="name"/> is null.</exception>
        /// <exception cref="ObjectDisposedException">The instance has been released.</exception>
        public int AddMaterial(string name, double r, double g, double b, double transparency)
        {
            LmxExporterHandle exporter = Exporter();
            using var text = new Utf16Text(name, nameof(name));
            int status = NativeMethods.lmx_exporter_add_material(exporter, text.Pointer, r, g, b, transparency, out int result);
            GC.KeepAlive(this);
            LmxNativeException.ThrowIfFailed(status);
            exporter.Called();
            return result;
        }

        /// <summary>Adds one triangle with corners in feet; corners with the same coordinates are merged.</summary>
        /// <param name="x1">First corner, x.</param>
        /// <param name="y1">First corner, y.</param>
        /// <param name="z1">First corner, z.</param>
        /// <param name="x2">Second corner, x.</param>
        /// <param name="y2">Second corner, y.</param>
        /// <param name="z2">Second corner, z.</param>
        /// <param name="x3">Third corner, x.</param>
        /// <param name="y3">Third corner, y.</param>
        /// <param name="z3">Third corner, z.</param>
        /// <param name="materialIndex">A material index from <see cref="AddMaterial"/>, or -1 for none.</param>
        /// <exception cref="ObjectDisposedException">The instance has been released.</exception>
        public void AddTriangle(double x1, double y1, double z1, double x2, double y2, double z2,
            double x3, double y3, double z3, int materialIndex)
        {
            LmxExporterHandle exporter = Exporter();
            int status = NativeMethods.lmx_exporter_add_triangle(exporter,
                x1, y1, z1, x2, y2, z2, x3, y3, z3, materialIndex);
            GC.KeepAlive(this);
            LmxNativeException.ThrowIfFailed(status);
            exporter.Called();
        }

        /// <summary>Starts a mesh: the vertices that follow are numbered from 0.</summary>
        /// <exception cref="ObjectDisposedException">The instance has been released.</exception>
        public void BeginMesh()
        {
            LmxExporterHandle exporter = Exporter();
            int status = NativeMethods.lmx_exporter_begin_mesh(exporter);
            GC.KeepAlive(this);
            LmxNativeException.ThrowIfFailed(status);
            exporter.Called();
        }

        /// <summary>Adds the current mesh's next vertex, in feet.</summary>
        /// <param name="x">The vertex's x.</param>
        /// <param name="y">The vertex's y.</param>
        /// <param name="z">The vertex's z.</param>
        /// <exception cref="ObjectDisposedException">The instance has been released.</exception>
        public void AddMeshVertex(double x, double y, double z)
        {
            LmxExporterHandle exporter = Exporter();
            int status = NativeMethods.lmx_exporter_add_mesh_vertex(exporter, x, y, z);
            GC.KeepAlive(this);
            LmxNativeException.ThrowIfFailed(status);
            exporter.Called();
        }

        /// <summary>
        /// Adds a triangle of the current mesh. A position that names no vertex of the mesh makes the
        /// triangle be left out.
        /// </summary>
        /// <param name="v1">0-based position of the first corner among the mesh's vertices.</param>
        /// <param name="v2">0-based position of the second corner.</param>
        /// <param name="v3">0-based position of the third corner.</param>
        /// <param name="materialIndex">A material index from <see cref="AddMaterial"/>, or -1 for none.</param>
        /// <exception cref="ObjectDisposedException">The instance has been released.</exception>
        public void AddMeshTriangle(uint v1, uint v2, uint v3, int materialIndex)
        {
            LmxExporterHandle exporter = Exporter();
            int status = NativeMethods.lmx_exporter_add_mesh_triangle(exporter, v1, v2, v3, materialIndex);
            GC.KeepAlive(this);
            LmxNativeException.ThrowIfFailed(status);
            exporter.Called();
        }

        /// <summary>Ends the current mesh.</summary>
        /// <exception cref="ObjectDisposedException">The instance has been released.</exception>
        public void EndMesh()
        {
            LmxExporterHandle exporter = Exporter();
            int status = NativeMethods.lmx_exporter_end_mesh(exporter);
            GC.KeepAlive(this);
            LmxNativeException.ThrowIfFailed(status);
            exporter.Called();
        }

        /// <summary>
        /// Releases the native exporter and everything it collected. Later calls raise
        /// <see cref="ObjectDisposedException"/>; calling Dispose again does nothing.
        /// </summary>
        public void Dispose()
        {
            GC.SuppressFinalize(this);
            Release();
        }

        // Once only: the handle frees the native exporter on its first release, and after the last
        // native call still in flight.
        private void Release()
        {
            m_lmxExporter?.Dispose();
        }

        // The live handle. The handle alone does not keep this instance reachable: each caller ends its
        // native call with GC.KeepAlive(this), or the finaliser could release the handle between this
        // read and the call.
        private LmxExporterHandle Exporter()
        {
            LmxExporterHandle? exporter = m_lmxExporter;
            if (exporter is null || exporter.IsClosed)
            {
                throw new ObjectDisposedException(nameof(MgdLmxExporter));
            }
            return exporter;
        }
    }
}
