namespace LmxSample.Model;

/// <summary>
/// One indexed mesh in one material: its vertices in feet and its triangles as positions among them.
/// </summary>
public sealed class HostMesh
{
    public HostMesh(string name, int materialIndex, IReadOnlyList<HostVector> vertices, IReadOnlyList<uint> indices)
    {
        if (indices.Count % 3 != 0)
        {
            throw new ArgumentException($"mesh '{name}': {indices.Count} indices do not make whole triangles", nameof(indices));
        }
        Name = name;
        MaterialIndex = materialIndex;
        Vertices = vertices;
        Indices = indices;
    }

    public string Name { get; }

    /// <summary>A position in <see cref="HostModel.Materials"/>, or -1 for none.</summary>
    public int MaterialIndex { get; }

    public IReadOnlyList<HostVector> Vertices { get; }

    /// <summary>Three positions in <see cref="Vertices"/> per triangle.</summary>
    public IReadOnlyList<uint> Indices { get; }

    public int TriangleCount => Indices.Count / 3;
}
