namespace LmxSample.Model;

/// <summary>
/// Everything a host sends for one export, in host units (feet, Z up, radians, hours, fractions):
/// what an add-in gathers while it walks a model, element by element.
/// </summary>
public sealed class HostModel
{
    public HostModel(string name)
    {
        Name = name;
    }

    /// <summary>What the model is called in messages.</summary>
    public string Name { get; }

    public List<HostMaterial> Materials { get; } = [];

    /// <summary>The model's elements, each with its geometry, in the order the host walks them.</summary>
    public List<HostElement> Elements { get; } = [];

    public List<HostView> Views { get; } = [];

    public List<HostSunSetting> SunSettings { get; } = [];

    /// <summary>Every element's meshes, element by element.</summary>
    public IReadOnlyList<HostMesh> Meshes => [.. Elements.SelectMany(e => e.Meshes)];

    /// <summary>Every element's free triangles, element by element.</summary>
    public IReadOnlyList<HostTriangle> FreeTriangles => [.. Elements.SelectMany(e => e.FreeTriangles)];

    public long TriangleCount => Elements.Sum(e => e.TriangleCount);

    /// <summary>Every vertex the host sends without elements: mesh vertices first, then the free triangles' corners.</summary>
    public IEnumerable<HostVector> AllVertices()
    {
        foreach (HostMesh mesh in Elements.SelectMany(e => e.Meshes))
        {
            foreach (HostVector v in mesh.Vertices)
            {
                yield return v;
            }
        }
        foreach (HostTriangle t in Elements.SelectMany(e => e.FreeTriangles))
        {
            yield return t.A;
            yield return t.B;
            yield return t.C;
        }
    }

    public HostBounds Bounds() => HostBounds.Of(AllVertices());
}
