using LmxExporterMgd;
using LmxSample.Model;
using LmxSample.Progress;

namespace LmxSample;

/// <summary>
/// Sends geometry to an exporter in whole pieces: each mesh in one AddMesh call, each run of free
/// triangles in one material in one AddTriangles call; counts what it sent and tells the progress.
/// </summary>
public sealed class GeometrySender
{
    private readonly MgdLmxExporter m_exporter;
    private readonly int[] m_materials;
    private readonly IExportProgress m_progress;
    private readonly long m_total;

    /// <param name="materials">The exporter's index of each host material, by the host's position.</param>
    /// <param name="total">The triangles of the whole model, for the progress.</param>
    public GeometrySender(MgdLmxExporter exporter, int[] materials, IExportProgress progress, long total)
    {
        m_exporter = exporter;
        m_materials = materials;
        m_progress = progress;
        m_total = total;
    }

    public int Meshes { get; private set; }

    public long MeshTriangles { get; private set; }

    public long FreeTriangles { get; private set; }

    /// <summary>The vertices sent: each mesh's, and three per free triangle.</summary>
    public long Vertices { get; private set; }

    public long Triangles => MeshTriangles + FreeTriangles;

    /// <summary>The meshes, then the free triangles.</summary>
    public void Send(IReadOnlyList<HostMesh> meshes, IReadOnlyList<HostTriangle> freeTriangles)
    {
        foreach (HostMesh mesh in meshes)
        {
            m_exporter.AddMesh(mesh.Coordinates, mesh.Indices, MaterialOf(mesh.MaterialIndex));
            Meshes++;
            MeshTriangles += mesh.TriangleCount;
            Vertices += mesh.Vertices.Count;
            m_progress.Sent(Triangles, m_total);
        }
        for (int first = 0; first < freeTriangles.Count;)
        {
            int material = freeTriangles[first].MaterialIndex, end = first + 1;
            while (end < freeTriangles.Count && freeTriangles[end].MaterialIndex == material)
            {
                end++;
            }
            var corners = new double[9 * (end - first)];
            for (int i = first; i < end; i++)
            {
                HostTriangle t = freeTriangles[i];
                t.A.CopyTo(corners, 9 * (i - first));
                t.B.CopyTo(corners, 9 * (i - first) + 3);
                t.C.CopyTo(corners, 9 * (i - first) + 6);
            }
            m_exporter.AddTriangles(corners, MaterialOf(material));
            FreeTriangles += end - first;
            Vertices += 3 * (end - first);
            first = end;
        }
    }

    private int MaterialOf(int index) => index >= 0 && index < m_materials.Length ? m_materials[index] : -1;
}
