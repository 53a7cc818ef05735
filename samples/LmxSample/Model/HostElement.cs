namespace LmxSample.Model;

/// <summary>
/// One element of the model as the host walks it (a wall, a door, a window): its name, its category
/// and its geometry, meshes and free triangles.
/// </summary>
public sealed class HostElement
{
    public HostElement(string name, string category)
    {
        Name = name;
        Category = category;
    }

    public string Name { get; }

    /// <summary>The element's category ("Walls", "Doors"): its layer in the document.</summary>
    public string Category { get; }

    public List<HostMesh> Meshes { get; } = [];

    public List<HostTriangle> FreeTriangles { get; } = [];

    public long TriangleCount => Meshes.Sum(m => (long)m.TriangleCount) + FreeTriangles.Count;
}
