namespace LmxSample;

/// <summary>What one export sent and wrote; no elements when the model went as one object.</summary>
public sealed record ExportReport(
    string ModelName,
    int Elements,
    int Categories,
    int Meshes,
    long MeshTriangles,
    long FreeTriangles,
    long Vertices,
    int Materials,
    int Views,
    string? ActiveView,
    int SunSettings,
    string OutputPath,
    long OutputBytes)
{
    public long Triangles => MeshTriangles + FreeTriangles;
}
