namespace LmxSample.Model;

/// <summary>
/// One indexed mesh in one material: its vertices in feet and its triangles as positions among them,
/// held flat, as the exporter's AddMesh takes them. The arrays are the mesh's own: not to be changed.
/// </summary>
public sealed class HostMesh
{
    public HostMesh(string name, int materialIndex, double[] coordinates, uint[] indices)
    {
        if (coordinates.Length % 3 != 0)
        {
            throw new ArgumentException($"mesh '{name}': {coordinates.Length} coordinates do not make whole vertices", nameof(coordinates));
        }
        if (indices.Length % 3 != 0)
        {
            throw new ArgumentException($"mesh '{name}': {indices.Length} indices do not make whole triangles", nameof(indices));
        }
        Name = name;
        MaterialIndex = materialIndex;
        Coordinates = coordinates;
        Indices = indices;
    }

    public HostMesh(string name, int materialIndex, IReadOnlyList<HostVector> vertices, IReadOnlyList<uint> indices)
        : this(name, materialIndex, HostVectorList.Flatten(vertices), [.. indices])
    {
    }

    public string Name { get; }

    /// <summary>A position in <see cref="HostModel.Materials"/>, or -1 for none.</summary>
    public int MaterialIndex { get; }

    /// <summary>x, y, z of each vertex.</summary>
    public double[] Coordinates { get; }

    /// <summary>The vertices as points: a view of <see cref="Coordinates"/>.</summary>
    public IReadOnlyList<HostVector> Vertices => new HostVectorList(Coordinates);

    /// <summary>Three positions among the vertices per triangle.</summary>
    public uint[] Indices { get; }

    public int TriangleCount => Indices.Length / 3;
}
