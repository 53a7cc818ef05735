using LmxExporterMgd;
using LmxSample.Model;

namespace LmxSample.Tests;

/// <summary>
/// The sample's export as it was made one call per vertex and per triangle, without elements: sun
/// settings, views, materials, then every mesh (BeginMesh, AddMeshVertex, AddMeshTriangle, EndMesh)
/// and every free triangle (AddTriangle). The reference the sample's own documents must equal.
/// </summary>
public static class PerCallReference
{
    public static void Export(HostModel model, string path)
    {
        using var exporter = new MgdLmxExporter();
        var heliodons = model.SunSettings.Select(s => exporter.AddHeliodon(s.Name, s.Latitude, s.Longitude, s.TimeZone)).ToArray();
        foreach (HostView v in model.Views)
        {
            exporter.AddView(v.Name, v.IsActive, v.IsPerspective, v.SunSettingIndex >= 0 ? heliodons[v.SunSettingIndex] : -1, v.Scale,
                v.EyePosition.X, v.EyePosition.Y, v.EyePosition.Z, v.ViewDirection.X, v.ViewDirection.Y, v.ViewDirection.Z,
                v.UpDirection.X, v.UpDirection.Y, v.UpDirection.Z);
        }
        int[] materials = model.Materials.Select(m => exporter.AddMaterial(m.Name, m.Red, m.Green, m.Blue, m.Transparency)).ToArray();
        int MaterialOf(int index) => index >= 0 ? materials[index] : -1;

        foreach (HostMesh mesh in model.Meshes)
        {
            exporter.BeginMesh();
            foreach (HostVector p in mesh.Vertices)
            {
                exporter.AddMeshVertex(p.X, p.Y, p.Z);
            }
            for (int i = 0; i < mesh.Indices.Length; i += 3)
            {
                exporter.AddMeshTriangle(mesh.Indices[i], mesh.Indices[i + 1], mesh.Indices[i + 2], MaterialOf(mesh.MaterialIndex));
            }
            exporter.EndMesh();
        }
        foreach (HostTriangle t in model.FreeTriangles)
        {
            exporter.AddTriangle(t.A.X, t.A.Y, t.A.Z, t.B.X, t.B.Y, t.B.Z, t.C.X, t.C.Y, t.C.Z, MaterialOf(t.MaterialIndex));
        }
        Assert.True(exporter.Export(path));
    }
}
