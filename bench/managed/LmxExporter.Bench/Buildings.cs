using System.Diagnostics;
using System.Numerics;
using LmxExporterMgd;
using SharpGLTF.Schema2;

/// <summary>
/// A real building as the host would feed it: one exporter mesh per glTF primitive, in feet, z up,
/// with the primitive's material; flat buffers that the managed and the native path both read.
/// </summary>
internal sealed class Building
{
    private Building(string name)
    {
        Name = name;
    }

    public string Name { get; }
    public double[] Vertices { get; private set; } = Array.Empty<double>();
    public uint[] Indices { get; private set; } = Array.Empty<uint>();
    public long[] MeshVertices { get; private set; } = Array.Empty<long>();
    public long[] MeshTriangles { get; private set; } = Array.Empty<long>();
    public int[] MeshMaterials { get; private set; } = Array.Empty<int>();
    public int MaterialCount { get; private set; }
    public long TriangleCount => Indices.Length / 3;

    public static Building Load(string path)
    {
        const double FeetPerMetre = 1 / 0.3048;
        ModelRoot model = ModelRoot.Load(path);
        var vertices = new List<double>();
        var indices = new List<uint>();
        var meshVertices = new List<long>();
        var meshTriangles = new List<long>();
        var meshMaterials = new List<int>();
        foreach (Mesh mesh in model.LogicalMeshes)
        {
            foreach (MeshPrimitive primitive in mesh.Primitives)
            {
                IList<Vector3> positions = primitive.GetVertexAccessor("POSITION").AsVector3Array();
                foreach (Vector3 p in positions)
                {
                    // glTF's y up back to the model's z up.
                    vertices.Add(p.X * FeetPerMetre);
                    vertices.Add(-p.Z * FeetPerMetre);
                    vertices.Add(p.Y * FeetPerMetre);
                }
                long triangles = 0;
                foreach ((int a, int b, int c) in primitive.GetTriangleIndices())
                {
                    indices.Add((uint)a);
                    indices.Add((uint)b);
                    indices.Add((uint)c);
                    triangles++;
                }
                meshVertices.Add(positions.Count);
                meshTriangles.Add(triangles);
                meshMaterials.Add(primitive.Material?.LogicalIndex ?? -1);
            }
        }
        return new Building(Path.GetFileNameWithoutExtension(path))
        {
            Vertices = vertices.ToArray(),
            Indices = indices.ToArray(),
            MeshVertices = meshVertices.ToArray(),
            MeshTriangles = meshTriangles.ToArray(),
            MeshMaterials = meshMaterials.ToArray(),
            MaterialCount = model.LogicalMaterials.Count,
        };
    }

    /// <summary>Seconds to feed the building through the .NET class; materials and construction not timed.</summary>
    public double Managed(bool asMeshes)
    {
        using var exporter = new MgdLmxExporter();
        for (int m = 0; m < MaterialCount; m++)
        {
            exporter.AddMaterial("material " + m, 0.5, 0.5, 0.5, 0);
        }
        double[] v = Vertices;
        uint[] ix = Indices;
        var watch = Stopwatch.StartNew();
        long vertexBase = 0;
        long k = 0;
        for (int m = 0; m < MeshVertices.Length; m++)
        {
            int material = MeshMaterials[m];
            if (asMeshes)
            {
                exporter.BeginMesh();
                for (long i = 3 * vertexBase, end = 3 * (vertexBase + MeshVertices[m]); i < end; i += 3)
                {
                    exporter.AddMeshVertex(v[i], v[i + 1], v[i + 2]);
                }
                for (long t = 0; t < MeshTriangles[m]; t++, k += 3)
                {
                    exporter.AddMeshTriangle(ix[k], ix[k + 1], ix[k + 2], material);
                }
                exporter.EndMesh();
            }
            else
            {
                for (long t = 0; t < MeshTriangles[m]; t++, k += 3)
                {
                    long a = 3 * (vertexBase + ix[k]), b = 3 * (vertexBase + ix[k + 1]), c = 3 * (vertexBase + ix[k + 2]);
                    exporter.AddTriangle(v[a], v[a + 1], v[a + 2], v[b], v[b + 1], v[b + 2], v[c], v[c + 1], v[c + 2], material);
                }
            }
            vertexBase += MeshVertices[m];
        }
        watch.Stop();
        return watch.Elapsed.TotalSeconds;
    }

    /// <summary>Seconds for the same calls made natively, as the bench library timed them.</summary>
    public unsafe double Native(bool asMeshes)
    {
        fixed (double* v = Vertices)
        fixed (uint* ix = Indices)
        fixed (long* mv = MeshVertices)
        fixed (long* mt = MeshTriangles)
        fixed (int* mm = MeshMaterials)
        {
            long nanoseconds = BenchNative.lmx_bench_add_building(v, ix, mv, mt, mm, MeshVertices.Length, MaterialCount, asMeshes ? 1 : 0);
            if (nanoseconds < 0)
            {
                throw new InvalidOperationException($"the native collection of {Name} failed");
            }
            return nanoseconds * 1e-9;
        }
    }
}
