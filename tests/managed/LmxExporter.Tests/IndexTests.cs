using LmxExporterMgd;

namespace LmxExporter.Tests;

/// <summary>Indices and IsEmpty come back from the native exporter unchanged.</summary>
public class IndexTests
{
    [Fact]
    public void IndicesComeBackAsTheNativeExporterGivesThem()
    {
        using var exporter = new MgdLmxExporter();
        Assert.Equal(0, exporter.AddHeliodon("Sun", 0.8, 0.2, 1));
        Assert.Equal(1, exporter.AddHeliodon("Sun", 0.8, 0.2, 1));
        Assert.Equal(2, exporter.AddHeliodon("Winter", 0.8, 0.2, 1));

        Assert.Equal(0, exporter.AddView("3D", true, true, 0, 100, 10, 10, 5, -1, -1, -0.5, 0, 0, 1));
        Assert.Equal(1, exporter.AddView("3D", false, false, 7, 50, 0, 0, 10, 0, 0, -1, 0, 1, 0));

        Assert.Equal(0, exporter.AddMaterial("Glass", 0.2, 0.4, 0.6, 0.75));
        Assert.Equal(1, exporter.AddMaterial("Stone", 0.5, 0.5, 0.5, 0));
        Assert.Equal(0, exporter.AddMaterial("Glass", 1, 1, 1, 0));
    }

    [Fact]
    public void IsEmptyFollowsTheScene()
    {
        using var exporter = new MgdLmxExporter();
        Assert.True(exporter.IsEmpty());
        exporter.AddTriangle(1, 1, 1, 1, 1, 1, 1, 1, 1, -1);
        Assert.True(exporter.IsEmpty());
        exporter.BeginMesh();
        exporter.AddMeshVertex(0, 0, 0);
        exporter.AddMeshVertex(1, 0, 0);
        exporter.AddMeshVertex(0, 1, 0);
        exporter.AddMeshTriangle(0, 1, 2, -1);
        exporter.EndMesh();
        Assert.False(exporter.IsEmpty());
    }
}
