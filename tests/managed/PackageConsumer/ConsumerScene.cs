using LmxExporterMgd;

namespace LmxTesting
{
    /// <summary>
    /// The small scene that the package's users in the tests export (the package consumer and the
    /// add-in): a sun setting, two materials, a view, a free triangle and a mesh triangle.
    /// scripts/test-managed.sh reads the document back with lmx-inspect.
    /// </summary>
    public static class ConsumerScene
    {
        /// <summary>Adds the scene to the exporter.</summary>
        public static void Add(MgdLmxExporter exporter)
        {
            int sun = exporter.AddHeliodon("Sun", 0.8, 0.2, 1);
            int stone = exporter.AddMaterial("Stone", 0.5, 0.5, 0.5, 0);
            int glass = exporter.AddMaterial("Gl\u00e4s", 0.2, 0.4, 0.6, 0.75);
            exporter.AddView("3D", true, true, sun, 100, 10, 10, 5, -1, -1, -0.5, 0, 0, 1);
            exporter.AddTriangle(0, 0, 0, 1, 0, 0, 0, 1, 0, stone);
            exporter.BeginMesh();
            exporter.AddMeshVertex(0, 0, 1);
            exporter.AddMeshVertex(1, 0, 1);
            exporter.AddMeshVertex(0, 1, 1);
            exporter.AddMeshTriangle(0, 1, 2, glass);
            exporter.EndMesh();
        }
    }
}
