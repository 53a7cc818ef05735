using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace LmxExporterMgd
{
    /// <summary>
    /// Collects a model's sun settings, views, materials and triangles, and exports them as one LMX
    /// scene document. Lengths in feet, angles in radians, the time zone in hours, colours and
    /// transparency as fractions from 0 to 1. Release each instance with <see cref="Dispose"/> (the
    /// finaliser releases it otherwise).
    /// </summary>
    /// <remarks>
    /// <para>The document receives centimetres (feet × 30.48). Nothing is written before
    /// <see cref="Export"/>, which may be called more than once; each export draws new random
    /// identifiers for everything in the document, so two exports of the same scene differ in them.
    /// Vertices are merged, meshes and free triangles alike, when their coordinates print the same
    /// with 17 decimals: across everything collected outside elements, and within each element
    /// (<see cref="BeginElement"/>), never from one element to another.</para>
    /// <para>An instance is used by one thread at a time (<see cref="Dispose"/> included). A null text
    /// raises <see cref="ArgumentNullException"/> before anything is collected, a call after
    /// <see cref="Dispose"/> <see cref="ObjectDisposedException"/>. A native failure raises
    /// <see cref="LmxNativeException"/> (an <see cref="SEHException"/>) whose message is the native
    /// text; the instance stays usable afterwards. The garbage collector is told how much native
    /// memory each instance holds (<see cref="GC.AddMemoryPressure"/>), so that instances dropped
    /// without <see cref="Dispose"/> are collected as that memory grows.</para>
    /// </remarks>
    public unsafe class MgdLmxExporter : IDisposable
    {
        private readonly NativeFunctions m_native;
        private readonly LmxExporterHandle m_lmxExporter;
        // Mirrors of the native exporter's state, so that misuse fails before any native call.
        private bool m_meshOpen;
        private bool m_elementOpen;

        /// <summary>Creates an exporter with nothing collected.</summary>
        /// <remarks>The first instance of a process loads the native file; see <see cref="LmxNativeLibrary"/>
        /// for where it is looked for.</remarks>
        /// <exception cref="LmxNativeException">The native exporter could not be created.</exception>
        /// <exception cref="DllNotFoundException">The native file is missing or damaged where the assembly
        /// looks: the message lists every path tried and why each failed.</exception>
        public MgdLmxExporter()
        {
            m_native = NativeLibraryLoader.Methods;
            LmxExporterHandle? exporter = LmxExporterHandle.Create(m_native, out int status);
            if (exporter is null)
            {
                GC.SuppressFinalize(this);
                LmxNativeException.Throw(m_native, status);
            }
            m_lmxExporter = exporter!;
            exporter!.TellCollector();
        }

        /// <summary>Releases the native exporter if <see cref="Dispose"/> was not called.</summary>
        ~MgdLmxExporter()
        {
            Release();
        }

        /// <summary>
        /// True when the scene holds fewer than 3 vertices or no triangle. <see cref="Export"/> does
        /// not consult it: an empty scene exports a document without geometry.
        /// </summary>
        /// <returns>True for a scene of fewer than 3 vertices (after merging) or no triangle; views,
        /// materials and sun settings do not count, and a triangle left out is no triangle. What the
        /// elements collect (<see cref="BeginElement"/>) counts as a scene of its own: false when either
        /// holds 3 vertices and a triangle.</returns>
        /// <exception cref="ObjectDisposedException">The instance has been released.</exception>
        public bool IsEmpty()
        {
            int result;
            Completed(m_native.IsEmpty(Handle(), &result));
            return result != 0;
        }

        /// <summary>
        /// Writes a document of everything collected so far to <paramref name="fileName"/>, replacing
        /// the file only with a complete document, and with new identifiers for everything in it.
        /// Collecting may go on afterwards; the next export holds it all again.
        /// </summary>
        /// <param name="fileName">The path of the document to create or replace.</param>
        /// <returns>False when the document library made no document (the file is then untouched).</returns>
        /// <exception cref="ArgumentNullException"><paramref name="fileName"/> is null.</exception>
        /// <exception cref="InvalidOperationException">An element is open (<see cref="BeginElement"/>
        /// without <see cref="EndElement"/>).</exception>
        /// <exception cref="LmxNativeException">The export failed: for a file that cannot be written, its
        /// <see cref="LmxNativeException.FilePath"/> and <see cref="LmxNativeException.Reason"/> say
        /// which and why; a parallel view whose up direction runs along its view direction (or either
        /// of them zero) cannot be sized (<see cref="LmxNativeStatus.OverflowError"/>).</exception>
        /// <exception cref="ObjectDisposedException">The instance has been released.</exception>
        public bool Export(string fileName)
        {
            IntPtr exporter = Handle();
            using var text = new Utf16Text(fileName, nameof(fileName));
            if (m_elementOpen)
            {
                throw new InvalidOperationException("Export inside an element: call EndElement first.");
            }
            int result;
            Completed(m_native.Export(exporter, text.Pointer, &result), look: true);
            return result != 0;
        }

        /// <summary>
        /// Appends a sun setting at 12:00; every call appends, also for a name used before. Angles and
        /// the time zone reach the document truncated to whole minutes.
        /// </summary>
        /// <remarks>
        /// One sun setting fills the document's own heliodon. With two or more, the document's own
        /// heliodon "Default" (longitude, latitude and time zone 0, 12:00) stays first and the sun
        /// settings follow it in order.
        /// </remarks>
        /// <param name="name">The sun setting's name, which views refer to.</param>
        /// <param name="latitude">Latitude in radians; the document keeps whole minutes of arc, truncated toward zero.</param>
        /// <param name="longitude">Longitude in radians; whole minutes of arc, truncated toward zero.</param>
        /// <param name="timezone">Time zone in hours; whole minutes of time, truncated toward zero.</param>
        /// <returns>Its 0-based position: the <c>heliodonIndex</c> of the views that use it.</returns>
        /// <exception cref="ArgumentNullException"><paramref name="name"/> is null.</exception>
        /// <exception cref="ObjectDisposedException">The instance has been released.</exception>
        public int AddHeliodon(string name, double latitude, double longitude, double timezone)
        {
            IntPtr exporter = Handle();
            using var text = new Utf16Text(name, nameof(name));
            int result;
            Completed(m_native.AddHeliodon(exporter, text.Pointer, latitude, longitude, timezone, &result));
            return result;
        }

        /// <summary>
        /// Appends a sun setting at its own time of day; every call appends, also for a name used
        /// before. Angles and the time zone reach the document truncated to whole minutes.
        /// </summary>
        /// <remarks>
        /// One sun setting fills the document's own heliodon. With two or more, the document's own
        /// heliodon "Default" (longitude, latitude and time zone 0, 12:00) stays first and the sun
        /// settings follow it in order.
        /// </remarks>
        /// <param name="name">The sun setting's name, which views refer to.</param>
        /// <param name="latitude">Latitude in radians; the document keeps whole minutes of arc, truncated toward zero.</param>
        /// <param name="longitude">Longitude in radians; whole minutes of arc, truncated toward zero.</param>
        /// <param name="timezone">Time zone in hours; whole minutes of time, truncated toward zero.</param>
        /// <param name="hour">The hour of the day, 0 to 23.</param>
        /// <param name="minute">The minute of the hour, 0 to 59.</param>
        /// <returns>Its 0-based position: the <c>heliodonIndex</c> of the views that use it.</returns>
        /// <exception cref="ArgumentNullException"><paramref name="name"/> is null.</exception>
        /// <exception cref="ArgumentOutOfRangeException"><paramref name="hour"/> is outside 0 to 23 or
        /// <paramref name="minute"/> outside 0 to 59; nothing is collected.</exception>
        /// <exception cref="ObjectDisposedException">The instance has been released.</exception>
        public int AddHeliodon(string name, double latitude, double longitude, double timezone, int hour, int minute)
        {
            IntPtr exporter = Handle();
            if (hour < 0 || hour > 23)
            {
                throw new ArgumentOutOfRangeException(nameof(hour), hour, "The hour must be 0 to 23.");
            }
            if (minute < 0 || minute > 59)
            {
                throw new ArgumentOutOfRangeException(nameof(minute), minute, "The minute must be 0 to 59.");
            }
            using var text = new Utf16Text(name, nameof(name));
            int result;
            Completed(m_native.AddHeliodonAt(exporter, text.Pointer, latitude, longitude, timezone, hour, minute, &result));
            return result;
        }

        /// <summary>
        /// Appends a view; every call appends. The view direction points from the model back towards
        /// the eye (the host's view direction): the opposite of the camera's forward direction, which
        /// runs along minus the view direction.
        /// </summary>
        /// <remarks>
        /// The target lies along the line of sight at the eye's distance from the centre of the scene's
        /// box (a parallel view: twice that distance). A perspective view becomes a camera with a fixed
        /// lens (75 mm on 35 mm film) and a roll from the up direction; a parallel view keeps no up
        /// direction and no roll, its size is the box's width across the view (the up direction only
        /// turns the box for that measure). No view's <paramref name="scale"/> changes the document.
        /// Several views may be active: each is marked current.
        /// </remarks>
        /// <param name="name">The view's name.</param>
        /// <param name="isActive">Marks the view current in the document; several views may be.</param>
        /// <param name="isPerspective">True: a perspective camera (fixed 75 mm lens). False: a parallel view, which keeps no up direction.</param>
        /// <param name="heliodonIndex">The position of its sun setting, as <see cref="AddHeliodon(string, double, double, double)"/> returned it; one that names no sun setting leaves the view without one.</param>
        /// <param name="scale">The host's view scale: kept, but no document value depends on it.</param>
        /// <param name="eyePositionX">Eye position, x, in feet.</param>
        /// <param name="eyePositionY">Eye position, y, in feet.</param>
        /// <param name="eyePositionZ">Eye position, z, in feet.</param>
        /// <param name="viewDirectionX">View direction, x: it points from the model back towards the eye (the opposite of the camera's forward direction); any length.</param>
        /// <param name="viewDirectionY">View direction, y: it points from the model back towards the eye.</param>
        /// <param name="viewDirectionZ">View direction, z: it points from the model back towards the eye.</param>
        /// <param name="upDirectionX">Up direction, x: the camera's up, which gives a perspective view its roll. A parallel
        /// view keeps none, but an up along its view direction makes the export fail.</param>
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
            IntPtr exporter = Handle();
            using var text = new Utf16Text(name, nameof(name));
            int result;
            Completed(m_native.AddView(exporter, text.Pointer, isActive ? 1 : 0, isPerspective ? 1 : 0, heliodonIndex, scale,
                eyePositionX, eyePositionY, eyePositionZ, viewDirectionX, viewDirectionY, viewDirectionZ,
                upDirectionX, upDirectionY, upDirectionZ, &result));
            return result;
        }

        /// <summary>
        /// Adds a material, unless one of this name exists (names compared case-sensitively): then that
        /// one's index comes back and its colour and transparency stay as first given. Each component
        /// becomes the byte of component × 255, truncated and taken modulo 256: 1.0 gives 255, but a
        /// value given from 0 to 255 gives another colour without a word (255 gives 1).
        /// </summary>
        /// <remarks>
        /// A negative or non-finite product keeps the same rule (-0.2 gives 205; NaN and infinities give
        /// 0). At the first export the grey material "DEFAULT" is appended unless one of that name
        /// exists; faces of material -1 take the scene's last material at export time.
        /// </remarks>
        /// <param name="name">The material's name: the key by which it is merged, case-sensitively.</param>
        /// <param name="r">Red, 0 to 1 (× 255, truncated, modulo 256).</param>
        /// <param name="g">Green, 0 to 1 (× 255, truncated, modulo 256).</param>
        /// <param name="b">Blue, 0 to 1 (× 255, truncated, modulo 256).</param>
        /// <param name="transparency">Transparency, 0 (opaque, the document gets no transparency colour) to 1.</param>
        /// <returns>The material's 0-based index, for <see cref="AddTriangle"/>, <see cref="AddMeshTriangle"/>
        /// and the batch calls.</returns>
        /// <exception cref="ArgumentNullException"><paramref name="name"/> is null.</exception>
        /// <exception cref="ObjectDisposedException">The instance has been released.</exception>
        public int AddMaterial(string name, double r, double g, double b, double transparency)
        {
            IntPtr exporter = Handle();
            using var text = new Utf16Text(name, nameof(name));
            int result;
            Completed(m_native.AddMaterial(exporter, text.Pointer, r, g, b, transparency, &result));
            return result;
        }

        /// <summary>Adds one free triangle with corners in feet; corners with the same coordinates as any vertex collected before are merged with it (inside an element: any vertex of that element).</summary>
        /// <param name="x1">First corner, x.</param>
        /// <param name="y1">First corner, y.</param>
        /// <param name="z1">First corner, z.</param>
        /// <param name="x2">Second corner, x.</param>
        /// <param name="y2">Second corner, y.</param>
        /// <param name="z2">Second corner, z.</param>
        /// <param name="x3">Third corner, x.</param>
        /// <param name="y3">Third corner, y.</param>
        /// <param name="z3">Third corner, z.</param>
        /// <param name="materialIndex">A material index from <see cref="AddMaterial"/>, or -1: the scene's last material at export time (not "none").</param>
        /// <exception cref="ObjectDisposedException">The instance has been released.</exception>
        public void AddTriangle(double x1, double y1, double z1, double x2, double y2, double z2,
            double x3, double y3, double z3, int materialIndex)
        {
            Completed(m_native.AddTriangle(Handle(), x1, y1, z1, x2, y2, z2, x3, y3, z3, materialIndex));
        }

        /// <summary>
        /// Starts a mesh: the vertices that follow are numbered from 0, for <see cref="AddMeshTriangle"/>.
        /// A mesh sent whole is faster with <see cref="AddMesh(double[], uint[], int)"/>.
        /// </summary>
        /// <exception cref="ObjectDisposedException">The instance has been released.</exception>
        public void BeginMesh()
        {
            Completed(m_native.BeginMesh(Handle()));
            m_meshOpen = true;
        }

        /// <summary>Adds the current mesh's next vertex, in feet; it is merged with any vertex collected before of the same coordinates (inside an element: any vertex of that element).</summary>
        /// <param name="x">The vertex's x.</param>
        /// <param name="y">The vertex's y.</param>
        /// <param name="z">The vertex's z.</param>
        /// <exception cref="ObjectDisposedException">The instance has been released.</exception>
        public void AddMeshVertex(double x, double y, double z)
        {
            Completed(m_native.AddMeshVertex(Handle(), x, y, z));
        }

        /// <summary>
        /// Adds a triangle of the mesh begun last (also after <see cref="EndMesh"/>, which does
        /// nothing). A position that names no vertex of that mesh leaves the triangle out; repeated
        /// positions are kept as given.
        /// </summary>
        /// <param name="v1">0-based position of the first corner among the mesh's vertices.</param>
        /// <param name="v2">0-based position of the second corner.</param>
        /// <param name="v3">0-based position of the third corner.</param>
        /// <param name="materialIndex">A material index from <see cref="AddMaterial"/>, or -1: the scene's last material at export time (not "none").</param>
        /// <exception cref="ObjectDisposedException">The instance has been released.</exception>
        public void AddMeshTriangle(uint v1, uint v2, uint v3, int materialIndex)
        {
            Completed(m_native.AddMeshTriangle(Handle(), v1, v2, v3, materialIndex));
        }

        /// <summary>
        /// Ends the current mesh. It changes nothing in the scene: a later <see cref="AddMeshTriangle"/>
        /// still refers to this mesh's vertices. The batch calls and the element scope need it called.
        /// </summary>
        /// <exception cref="ObjectDisposedException">The instance has been released.</exception>
        public void EndMesh()
        {
            Completed(m_native.EndMesh(Handle()));
            m_meshOpen = false;
        }

        /// <summary>
        /// Adds a whole mesh in one call: exactly what <see cref="BeginMesh"/>, <see cref="AddMeshVertex"/>
        /// for each vertex, <see cref="AddMeshTriangle"/> for each triangle with
        /// <paramref name="materialIndex"/> and <see cref="EndMesh"/> give, at a fraction of their cost.
        /// </summary>
        /// <param name="vertices">x, y, z of each vertex in feet, in order: a length that is a multiple of 3.</param>
        /// <param name="triangles">Three 0-based vertex positions per triangle: a length that is a multiple
        /// of 3. A position that names no vertex leaves its triangle out.</param>
        /// <param name="materialIndex">A material index from <see cref="AddMaterial"/> for every triangle, or -1: the scene's last material at export time.</param>
        /// <exception cref="ArgumentNullException"><paramref name="vertices"/> or <paramref name="triangles"/> is null.</exception>
        /// <exception cref="ArgumentException">A length is not a multiple of 3; nothing is collected.</exception>
        /// <exception cref="InvalidOperationException">A mesh is open (<see cref="BeginMesh"/> without
        /// <see cref="EndMesh"/>); nothing is collected.</exception>
        /// <exception cref="ObjectDisposedException">The instance has been released.</exception>
        public void AddMesh(double[] vertices, uint[] triangles, int materialIndex)
        {
            IntPtr exporter = Handle();
            if (vertices is null)
            {
                throw new ArgumentNullException(nameof(vertices));
            }
            if (triangles is null)
            {
                throw new ArgumentNullException(nameof(triangles));
            }
            fixed (double* v = vertices)
            fixed (uint* t = triangles)
            {
                AddMesh(exporter, v, vertices.Length, t, triangles.Length, materialIndex);
            }
        }

        /// <summary>
        /// Adds free triangles in one call: exactly what <see cref="AddTriangle"/> for each triangle with
        /// <paramref name="materialIndex"/> gives, at a fraction of its cost.
        /// </summary>
        /// <param name="corners">Nine coordinates per triangle in feet (x, y, z of its first, second and
        /// third corner): a length that is a multiple of 9.</param>
        /// <param name="materialIndex">A material index from <see cref="AddMaterial"/> for every triangle, or -1: the scene's last material at export time.</param>
        /// <exception cref="ArgumentNullException"><paramref name="corners"/> is null.</exception>
        /// <exception cref="ArgumentException">The length is not a multiple of 9; nothing is collected.</exception>
        /// <exception cref="InvalidOperationException">A mesh is open (<see cref="BeginMesh"/> without
        /// <see cref="EndMesh"/>); nothing is collected.</exception>
        /// <exception cref="ObjectDisposedException">The instance has been released.</exception>
        public void AddTriangles(double[] corners, int materialIndex)
        {
            IntPtr exporter = Handle();
            if (corners is null)
            {
                throw new ArgumentNullException(nameof(corners));
            }
            fixed (double* c = corners)
            {
                AddTriangles(exporter, c, corners.Length, materialIndex);
            }
        }

#if NET8_0_OR_GREATER
        /// <summary>
        /// Adds a whole mesh in one call, from slices of a host's buffers: exactly what
        /// <see cref="BeginMesh"/>, <see cref="AddMeshVertex"/> for each vertex, <see cref="AddMeshTriangle"/>
        /// for each triangle with <paramref name="materialIndex"/> and <see cref="EndMesh"/> give.
        /// </summary>
        /// <param name="vertices">x, y, z of each vertex in feet, in order: a length that is a multiple of 3.</param>
        /// <param name="triangles">Three 0-based vertex positions per triangle: a length that is a multiple
        /// of 3. A position that names no vertex leaves its triangle out.</param>
        /// <param name="materialIndex">A material index from <see cref="AddMaterial"/> for every triangle, or -1: the scene's last material at export time.</param>
        /// <exception cref="ArgumentException">A length is not a multiple of 3; nothing is collected.</exception>
        /// <exception cref="InvalidOperationException">A mesh is open (<see cref="BeginMesh"/> without
        /// <see cref="EndMesh"/>); nothing is collected.</exception>
        /// <exception cref="ObjectDisposedException">The instance has been released.</exception>
        public void AddMesh(ReadOnlySpan<double> vertices, ReadOnlySpan<uint> triangles, int materialIndex)
        {
            IntPtr exporter = Handle();
            fixed (double* v = vertices)
            fixed (uint* t = triangles)
            {
                AddMesh(exporter, v, vertices.Length, t, triangles.Length, materialIndex);
            }
        }

        /// <summary>
        /// Adds free triangles in one call, from a slice of a host's buffer: exactly what
        /// <see cref="AddTriangle"/> for each triangle with <paramref name="materialIndex"/> gives.
        /// </summary>
        /// <param name="corners">Nine coordinates per triangle in feet (x, y, z of its first, second and
        /// third corner): a length that is a multiple of 9.</param>
        /// <param name="materialIndex">A material index from <see cref="AddMaterial"/> for every triangle, or -1: the scene's last material at export time.</param>
        /// <exception cref="ArgumentException">The length is not a multiple of 9; nothing is collected.</exception>
        /// <exception cref="InvalidOperationException">A mesh is open (<see cref="BeginMesh"/> without
        /// <see cref="EndMesh"/>); nothing is collected.</exception>
        /// <exception cref="ObjectDisposedException">The instance has been released.</exception>
        public void AddTriangles(ReadOnlySpan<double> corners, int materialIndex)
        {
            IntPtr exporter = Handle();
            fixed (double* c = corners)
            {
                AddTriangles(exporter, c, corners.Length, materialIndex);
            }
        }
#endif

        /// <summary>
        /// Begins an element: what is collected until <see cref="EndElement"/> (free triangles, meshes,
        /// the batch calls) becomes one object of the document, an instance named
        /// <paramref name="name"/> on the layer named <paramref name="category"/>, with points of its
        /// own (merged within the element only). What is collected outside any element stays in the
        /// model's one object, as without elements.
        /// </summary>
        /// <remarks>
        /// An element that collects nothing makes nothing. Names and categories may repeat: each call
        /// begins a new object; one layer per distinct category, in the order first used, after the
        /// model's own layer. Material indices keep their meaning inside elements.
        /// </remarks>
        /// <param name="name">The element's name: its instance's object name.</param>
        /// <param name="category">The element's category: the name of its layer.</param>
        /// <exception cref="ArgumentNullException"><paramref name="name"/> or <paramref name="category"/> is null.</exception>
        /// <exception cref="InvalidOperationException">An element is open already (elements do not nest),
        /// or a mesh is (<see cref="BeginMesh"/> without <see cref="EndMesh"/>); nothing changes.</exception>
        /// <exception cref="ObjectDisposedException">The instance has been released.</exception>
        public void BeginElement(string name, string category)
        {
            IntPtr exporter = Handle();
            using var nameText = new Utf16Text(name, nameof(name));
            using var categoryText = new Utf16Text(category, nameof(category));
            if (m_elementOpen)
            {
                throw new InvalidOperationException("BeginElement inside an element: elements do not nest; call EndElement first.");
            }
            ThrowIfMeshOpen(nameof(BeginElement));
            Completed(m_native.BeginElement(exporter, nameText.Pointer, categoryText.Pointer));
            m_elementOpen = true;
        }

        /// <summary>Ends the element begun by <see cref="BeginElement"/>: what follows belongs to the model's own object again.</summary>
        /// <exception cref="InvalidOperationException">No element is open, or a mesh is (<see cref="BeginMesh"/>
        /// without <see cref="EndMesh"/>); nothing changes.</exception>
        /// <exception cref="ObjectDisposedException">The instance has been released.</exception>
        public void EndElement()
        {
            IntPtr exporter = Handle();
            if (!m_elementOpen)
            {
                throw new InvalidOperationException("EndElement without BeginElement.");
            }
            ThrowIfMeshOpen(nameof(EndElement));
            Completed(m_native.EndElement(exporter));
            m_elementOpen = false;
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

        // Once only: the handle frees the native exporter on its first release.
        private void Release()
        {
            m_lmxExporter?.Dispose();
        }

        // The batch calls' checks and call, on the pinned arguments.
        private void AddMesh(IntPtr exporter, double* vertices, int coordinates, uint* triangles, int positions, int materialIndex)
        {
            if (coordinates % 3 != 0)
            {
                throw new ArgumentException($"The vertices hold {coordinates} coordinates, not three per vertex.", "vertices");
            }
            if (positions % 3 != 0)
            {
                throw new ArgumentException($"The triangles hold {positions} positions, not three per triangle.", "triangles");
            }
            ThrowIfMeshOpen(nameof(AddMesh));
            Completed(m_native.AddMesh(exporter, vertices, (uint)(coordinates / 3), triangles, (uint)(positions / 3), materialIndex), look: true);
        }

        private void AddTriangles(IntPtr exporter, double* corners, int coordinates, int materialIndex)
        {
            if (coordinates % 9 != 0)
            {
                throw new ArgumentException($"The corners hold {coordinates} coordinates, not nine per triangle.", "corners");
            }
            ThrowIfMeshOpen(nameof(AddTriangles));
            Completed(m_native.AddTriangles(exporter, corners, (uint)(coordinates / 9), materialIndex), look: true);
        }

        private void ThrowIfMeshOpen(string call)
        {
            if (m_meshOpen)
            {
                throw new InvalidOperationException($"{call} inside an open mesh: call EndMesh first.");
            }
        }

        // The native exporter, for one call. Its pointer is taken without counting: the instance is
        // used by one thread at a time, and Completed keeps it reachable until the call has returned,
        // so that neither finaliser can release the exporter during the call.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        private IntPtr Handle()
        {
            LmxExporterHandle exporter = m_lmxExporter;
            if (exporter.IsClosed)
            {
                ThrowDisposed();
            }
            return exporter.Pointer;
        }

        // After each native call: the instance kept alive until here, a failure raised with its text,
        // and now and then (look: at once) the collector told what the exporter holds.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        private void Completed(int status, bool look = false)
        {
            GC.KeepAlive(this);
            if (status != 0)
            {
                LmxNativeException.Throw(m_native, status);
            }
            if (look)
            {
                m_lmxExporter.TellCollector();
            }
            else
            {
                m_lmxExporter.Called();
            }
        }

        [MethodImpl(MethodImplOptions.NoInlining)]
        private static void ThrowDisposed() => throw new ObjectDisposedException(nameof(MgdLmxExporter));
    }
}
