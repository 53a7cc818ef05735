namespace LmxSample;

/// <summary>What one export sent and wrote.</summary>
public sealed record ExportReport(
    string ModelName,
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
