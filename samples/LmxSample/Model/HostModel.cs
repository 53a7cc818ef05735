namespace LmxSample.Model;

/// <summary>
/// Everything a host sends for one export, in host units (feet, Z up, radians, hours, fractions):
/// what an add-in gathers while it walks a model.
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

    public List<HostMesh> Meshes { get; } = [];

    public List<HostTriangle> FreeTriangles { get; } = [];

    public List<HostView> Views { get; } = [];

    public List<HostSunSetting> SunSettings { get; } = [];

    public long TriangleCount => Meshes.Sum(m => (long)m.TriangleCount) + FreeTriangles.Count;

    /// <summary>Every vertex the host sends, mesh vertices first, then the free triangles' corners.</summary>
    public IEnumerable<HostVector> AllVertices()
    {
        foreach (HostMesh mesh in Meshes)
        {
            foreach (HostVector v in mesh.Vertices)
            {
                yield return v;
            }
        }
        foreach (HostTriangle t in FreeTriangles)
        {
            yield return t.A;
            yield return t.B;
            yield return t.C;
        }
    }

    public HostBounds Bounds() => HostBounds.Of(AllVertices());
}
