using System.Diagnostics;
using System.Runtime.InteropServices;
using LmxExporterMgd;

/// <summary>
/// The ways of sending a scene that the benchmark compares, each timed from the first collecting call
/// to the last (the exporter's construction, its materials and its release not timed).
/// </summary>
internal static unsafe partial class Ways
{
    /// <summary>Each way by its name in the table, in the table's order.</summary>
    public static readonly (string Name, Func<BenchScene, double> Run)[] All =
    {
        ("native per call", NativeMeshes),
        ("managed per call", ManagedMeshCalls),
        ("managed per mesh", ManagedMeshes),
        ("native soup per call", NativeSoup),
        ("managed soup per call", ManagedSoupCalls),
        ("managed soup per mesh", ManagedSoup),
    };

    /// <summary>The package's native file beside the program, which both sides call.</summary>
    public static readonly string Library = Path.Combine(AppContext.BaseDirectory, typeof(Ways).Assembly
        .GetCustomAttributes(typeof(System.Reflection.AssemblyMetadataAttribute), false)
        .Cast<System.Reflection.AssemblyMetadataAttribute>().Single(a => a.Key == "LmxNativeLibrary").Value!);

    // BeginMesh, AddMeshVertex per vertex, AddMeshTriangle per triangle, EndMesh, from C through the ABI.
    private static double NativeMeshes(BenchScene s)
    {
        fixed (double* v = s.Vertices)
        fixed (uint* ix = s.Indices)
        fixed (int* mv = s.MeshVertices)
        fixed (int* mt = s.MeshTriangles)
        fixed (int* mm = s.MeshMaterials)
        {
            return Seconds(lmx_bench_abi_meshes(Library, v, ix, mv, mt, mm, s.MeshVertices.Length, s.MaterialCount));
        }
    }

    // The same calls through the .NET class.
    private static double ManagedMeshCalls(BenchScene s)
    {
        using MgdLmxExporter exporter = WithMaterials(s);
        double[] v = s.Vertices;
        uint[] ix = s.Indices;
        var watch = Stopwatch.StartNew();
        long vk = 0, k = 0;
        for (int m = 0; m < s.MeshVertices.Length; m++)
        {
            int material = s.MeshMaterials[m];
            exporter.BeginMesh();
            for (long end = vk + 3L * s.MeshVertices[m]; vk < end; vk += 3)
            {
                exporter.AddMeshVertex(v[vk], v[vk + 1], v[vk + 2]);
            }
            for (long end = k + 3L * s.MeshTriangles[m]; k < end; k += 3)
            {
                exporter.AddMeshTriangle(ix[k], ix[k + 1], ix[k + 2], material);
            }
            exporter.EndMesh();
        }
        return watch.Elapsed.TotalSeconds;
    }

    // One AddMesh per mesh, on slices of the same buffers.
    private static double ManagedMeshes(BenchScene s)
    {
        using MgdLmxExporter exporter = WithMaterials(s);
        var watch = Stopwatch.StartNew();
        int vk = 0, k = 0;
        for (int m = 0; m < s.MeshVertices.Length; m++)
        {
            int vertices = 3 * s.MeshVertices[m], triangles = 3 * s.MeshTriangles[m];
            exporter.AddMesh(s.Vertices.AsSpan(vk, vertices), s.Indices.AsSpan(k, triangles), s.MeshMaterials[m]);
            vk += vertices;
            k += triangles;
        }
        return watch.Elapsed.TotalSeconds;
    }

    // AddTriangle per triangle, from C through the ABI.
    private static double NativeSoup(BenchScene s)
    {
        fixed (double* c = s.Corners)
        fixed (int* mt = s.MeshTriangles)
        fixed (int* mm = s.MeshMaterials)
        {
            return Seconds(lmx_bench_abi_soup(Library, c, mt, mm, s.MeshTriangles.Length, s.MaterialCount));
        }
    }

    private static double ManagedSoupCalls(BenchScene s)
    {
        using MgdLmxExporter exporter = WithMaterials(s);
        double[] c = s.Corners;
        var watch = Stopwatch.StartNew();
        long k = 0;
        for (int m = 0; m < s.MeshTriangles.Length; m++)
        {
            int material = s.MeshMaterials[m];
            for (long end = k + 9L * s.MeshTriangles[m]; k < end; k += 9)
            {
                exporter.AddTriangle(c[k], c[k + 1], c[k + 2], c[k + 3], c[k + 4], c[k + 5], c[k + 6], c[k + 7], c[k + 8], material);
            }
        }
        return watch.Elapsed.TotalSeconds;
    }

    // One AddTriangles per mesh's triangles.
    private static double ManagedSoup(BenchScene s)
    {
        using MgdLmxExporter exporter = WithMaterials(s);
        double[] c = s.Corners;
        var watch = Stopwatch.StartNew();
        int k = 0;
        for (int m = 0; m < s.MeshTriangles.Length; m++)
        {
            int coordinates = 9 * s.MeshTriangles[m];
            exporter.AddTriangles(c.AsSpan(k, coordinates), s.MeshMaterials[m]);
            k += coordinates;
        }
        return watch.Elapsed.TotalSeconds;
    }

    private static MgdLmxExporter WithMaterials(BenchScene s)
    {
        var exporter = new MgdLmxExporter();
        for (int m = 0; m < s.MaterialCount; m++)
        {
            exporter.AddMaterial("material " + m, 0.5, 0.5, 0.5, 0);
        }
        return exporter;
    }

    private static double Seconds(long nanoseconds) =>
        nanoseconds >= 0 ? nanoseconds * 1e-9 : throw new InvalidOperationException($"the native calls through {Library} failed");

    [LibraryImport("liblmxexporter_bench", StringMarshalling = StringMarshalling.Utf8)]
    private static partial long lmx_bench_abi_meshes(string library, double* vertices, uint* indices, int* meshVertices,
        int* meshTriangles, int* meshMaterials, int meshCount, int materialCount);

    [LibraryImport("liblmxexporter_bench", StringMarshalling = StringMarshalling.Utf8)]
    private static partial long lmx_bench_abi_soup(string library, double* corners, int* meshTriangles, int* meshMaterials,
        int meshCount, int materialCount);
}
