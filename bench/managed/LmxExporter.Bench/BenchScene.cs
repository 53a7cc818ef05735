using System.Numerics;
using SharpGLTF.Schema2;

/// <summary>
/// A scene as a host sends it: meshes, each a list of vertices in feet (z up) and a list of
/// triangles by local position, with its material; in flat buffers that every way of sending reads.
/// </summary>
internal sealed class BenchScene
{
    private double[]? m_corners;

    private BenchScene(string name, double[] vertices, uint[] indices, int[] meshVertices, int[] meshTriangles,
        int[] meshMaterials, int materialCount)
    {
        Name = name;
        Vertices = vertices;
        Indices = indices;
        MeshVertices = meshVertices;
        MeshTriangles = meshTriangles;
        MeshMaterials = meshMaterials;
        MaterialCount = materialCount;
    }

    public string Name { get; }
    public double[] Vertices { get; }
    public uint[] Indices { get; }
    public int[] MeshVertices { get; }
    public int[] MeshTriangles { get; }
    public int[] MeshMaterials { get; }
    public int MaterialCount { get; }
    public long TriangleCount => Indices.Length / 3;

    /// <summary>The triangles as free ones, nine coordinates each, mesh by mesh.</summary>
    public double[] Corners => m_corners ??= MakeCorners();

    /// <summary>
    /// A building of ../shared/fixtures/buildings: one mesh per glTF primitive, glTF's metres and y up
    /// turned into feet and z up.
    /// </summary>
    public static BenchScene FromGltf(string path)
    {
        const double FeetPerMetre = 1 / 0.3048;
        ModelRoot model = ModelRoot.Load(path);
        var vertices = new List<double>();
        var indices = new List<uint>();
        var meshVertices = new List<int>();
        var meshTriangles = new List<int>();
        var meshMaterials = new List<int>();
        foreach (Mesh mesh in model.LogicalMeshes)
        {
            foreach (MeshPrimitive primitive in mesh.Primitives)
            {
                IList<Vector3> positions = primitive.GetVertexAccessor("POSITION").AsVector3Array();
                foreach (Vector3 p in positions)
                {
                    vertices.Add(p.X * FeetPerMetre);
                    vertices.Add(-p.Z * FeetPerMetre);
                    vertices.Add(p.Y * FeetPerMetre);
                }
                int triangles = 0;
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
        return new BenchScene(Path.GetFileNameWithoutExtension(path), vertices.ToArray(), indices.ToArray(),
            meshVertices.ToArray(), meshTriangles.ToArray(), meshMaterials.ToArray(), model.LogicalMaterials.Count);
    }

    /// <summary>
    /// About <paramref name="triangles"/> triangles as tiles of 32 × 32 quads (2,048 triangles, 1,089
    /// vertices each), one mesh per tile, in rows; the corners along a tile's edge are also its
    /// neighbour's, so they merge across meshes. Coordinates in feet with fractional parts; 8 materials.
    /// </summary>
    public static BenchScene Synthetic(long triangles)
    {
        const int Quads = 32;
        const int Side = Quads + 1;
        int tiles = (int)((triangles + 2 * Quads * Quads - 1) / (2 * Quads * Quads));
        int tilesPerRow = (int)Math.Ceiling(Math.Sqrt(tiles));
        var vertices = new double[(long)tiles * Side * Side * 3];
        var indices = new uint[(long)tiles * Quads * Quads * 6];
        long v = 0, k = 0;
        for (int tile = 0; tile < tiles; tile++)
        {
            int ti = tile % tilesPerRow, tj = tile / tilesPerRow;
            for (int j = 0; j < Side; j++)
            {
                for (int i = 0; i < Side; i++)
                {
                    int gi = ti * Quads + i, gj = tj * Quads + j;
                    vertices[v++] = 12.3 + gi * 0.41;
                    vertices[v++] = -7.9 + gj * 0.37;
                    vertices[v++] = 10.125 + 0.013 * ((gi * 7 + gj * 3) % 11);
                }
            }
            for (int j = 0; j < Quads; j++)
            {
                for (int i = 0; i < Quads; i++)
                {
                    uint a = (uint)(j * Side + i), b = a + 1, c = a + Side + 1, d = a + Side;
                    indices[k++] = a; indices[k++] = b; indices[k++] = c;
                    indices[k++] = a; indices[k++] = c; indices[k++] = d;
                }
            }
        }
        int[] Each(int value) => Enumerable.Repeat(value, tiles).ToArray();
        return new BenchScene($"synthetic-{triangles / 1_000_000}M", vertices, indices, Each(Side * Side),
            Each(2 * Quads * Quads), Enumerable.Range(0, tiles).Select(t => t % 8).ToArray(), 8);
    }

    /// <summary>The first meshes, about <paramref name="triangles"/> triangles of them, as a scene of their own.</summary>
    public BenchScene Prefix(long triangles)
    {
        int meshes = 0;
        long vertexCount = 0, triangleCount = 0;
        while (meshes < MeshVertices.Length && triangleCount < triangles)
        {
            vertexCount += MeshVertices[meshes];
            triangleCount += MeshTriangles[meshes];
            meshes++;
        }
        return new BenchScene(Name, Vertices[..(int)(3 * vertexCount)], Indices[..(int)(3 * triangleCount)],
            MeshVertices[..meshes], MeshTriangles[..meshes], MeshMaterials[..meshes], MaterialCount);
    }

    private double[] MakeCorners()
    {
        var corners = new double[Indices.Length * 3];
        long vertexBase = 0, k = 0, c = 0;
        for (int m = 0; m < MeshVertices.Length; m++)
        {
            for (int t = 0; t < MeshTriangles[m]; t++)
            {
                for (int corner = 0; corner < 3; corner++, k++)
                {
                    long at = 3 * (vertexBase + Indices[k]);
                    corners[c++] = Vertices[at];
                    corners[c++] = Vertices[at + 1];
                    corners[c++] = Vertices[at + 2];
                }
            }
            vertexBase += MeshVertices[m];
        }
        return corners;
    }
}
