using LmxExporterMgd;

namespace LmxExporter.Tests;

/// <summary>Null strings and calls after the release are refused before any native call.</summary>
public class ArgumentTests
{
    private static readonly Dictionary<string, Action<MgdLmxExporter>> Calls = new()
    {
        ["IsEmpty"] = e => e.IsEmpty(),
        ["Export"] = e => e.Export("out.lmx"),
        ["AddHeliodon"] = e => e.AddHeliodon("Sun", 0, 0, 0),
        ["AddView"] = e => e.AddView("View", true, true, 0, 100, 0, 0, 0, 1, 0, 0, 0, 0, 1),
        ["AddMaterial"] = e => e.AddMaterial("Stone", 0.5, 0.5, 0.5, 0),
        ["AddTriangle"] = e => e.AddTriangle(0, 0, 0, 1, 0, 0, 0, 1, 0, -1),
        ["BeginMesh"] = e => e.BeginMesh(),
        ["AddMeshVertex"] = e => e.AddMeshVertex(0, 0, 0),
        ["AddMeshTriangle"] = e => e.AddMeshTriangle(0, 1, 2, -1),
        ["EndMesh"] = e => e.EndMesh(),
        ["Export(null)"] = e => e.Export(null!),
        ["AddHeliodon(null)"] = e => e.AddHeliodon(null!, 0, 0, 0),
        ["AddView(null)"] = e => e.AddView(null!, true, true, 0, 100, 0, 0, 0, 1, 0, 0, 0, 0, 1),
        ["AddMaterial(null)"] = e => e.AddMaterial(null!, 0.5, 0.5, 0.5, 0),
    };

    [Theory]
    [InlineData("Export(null)", "fileName")]
    [InlineData("AddHeliodon(null)", "name")]
    [InlineData("AddView(null)", "name")]
    [InlineData("AddMaterial(null)", "name")]
    public void ANullStringThrowsArgumentNullExceptionAndCollectsNothing(string call, string parameter)
    {
        using var exporter = new MgdLmxExporter();
        var thrown = Assert.Throws<ArgumentNullException>(() => Calls[call](exporter));
        Assert.Equal(parameter, thrown.ParamName);

        // Nothing reached the native side: the first of each kind still gets index 0.
        Assert.Equal(0, exporter.AddHeliodon("Sun", 0, 0, 0));
        Assert.Equal(0, exporter.AddView("View", true, true, 0, 100, 0, 0, 0, 1, 0, 0, 0, 0, 1));
        Assert.Equal(0, exporter.AddMaterial("Stone", 0.5, 0.5, 0.5, 0));
    }

    public static TheoryData<string> EveryCall => new(Calls.Keys);

    [Theory]
    [MemberData(nameof(EveryCall))]
    public void ACallAfterDisposeThrowsObjectDisposedException(string call)
    {
        var exporter = new MgdLmxExporter();
        exporter.Dispose();
        var thrown = Assert.Throws<ObjectDisposedException>(() => Calls[call](exporter));
        Assert.Equal(nameof(MgdLmxExporter), thrown.ObjectName);
    }
}
