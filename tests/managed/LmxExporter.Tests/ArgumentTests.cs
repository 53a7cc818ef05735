using LmxExporterMgd;

namespace LmxExporter.Tests;

/// <summary>Bad arguments and calls after the release are refused before any native call.</summary>
public class ArgumentTests
{
    // One triangle's corners, which a call that slipped through would collect.
    private static readonly double[] Corners = { 0, 0, 0, 1, 0, 0, 0, 1, 0 };
    private static double[] Take(int count) => Enumerable.Range(0, count).Select(i => i < Corners.Length ? Corners[i] : 2.0).ToArray();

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
        ["AddMesh"] = e => e.AddMesh(Corners, new uint[] { 0, 1, 2 }, -1),
        ["AddMesh(spans)"] = e => e.AddMesh(Corners.AsSpan(), new uint[] { 0, 1, 2 }, -1),
        ["AddTriangles"] = e => e.AddTriangles(Corners, -1),
        ["AddTriangles(span)"] = e => e.AddTriangles(Corners.AsSpan(), -1),
        ["AddHeliodon at"] = e => e.AddHeliodon("Sun", 0, 0, 0, 7, 30),
        ["BeginElement"] = e => e.BeginElement("Wall", "Walls"),
        ["EndElement"] = e => e.EndElement(),
        ["Export(null)"] = e => e.Export(null!),
        ["AddHeliodon(null)"] = e => e.AddHeliodon(null!, 0, 0, 0),
        ["AddView(null)"] = e => e.AddView(null!, true, true, 0, 100, 0, 0, 0, 1, 0, 0, 0, 0, 1),
        ["AddMaterial(null)"] = e => e.AddMaterial(null!, 0.5, 0.5, 0.5, 0),
        ["AddHeliodon at(null)"] = e => e.AddHeliodon(null!, 0, 0, 0, 7, 30),
        ["AddMesh(null vertices)"] = e => e.AddMesh(null!, new uint[] { 0, 1, 2 }, -1),
        ["AddMesh(null triangles)"] = e => e.AddMesh(Corners, null!, -1),
        ["AddTriangles(null)"] = e => e.AddTriangles(null!, -1),
        ["BeginElement(null name)"] = e => e.BeginElement(null!, "Walls"),
        ["BeginElement(null category)"] = e => e.BeginElement("Wall", null!),
        ["AddMesh(8 coordinates)"] = e => e.AddMesh(Take(8), new uint[] { 0, 1, 2 }, -1),
        ["AddMesh(4 positions)"] = e => e.AddMesh(Corners, new uint[] { 0, 1, 2, 0 }, -1),
        ["AddMesh(spans, 10 coordinates)"] = e => e.AddMesh(Take(10).AsSpan(), new uint[] { 0, 1, 2 }, -1),
        ["AddMesh(spans, 2 positions)"] = e => e.AddMesh(Corners.AsSpan(), new uint[] { 0, 1 }, -1),
        ["AddTriangles(8 coordinates)"] = e => e.AddTriangles(Take(8), -1),
        ["AddTriangles(span, 10 coordinates)"] = e => e.AddTriangles(Take(10).AsSpan(), -1),
    };

    [Theory]
    [InlineData("Export(null)", "fileName")]
    [InlineData("AddHeliodon(null)", "name")]
    [InlineData("AddHeliodon at(null)", "name")]
    [InlineData("AddView(null)", "name")]
    [InlineData("AddMaterial(null)", "name")]
    [InlineData("AddMesh(null vertices)", "vertices")]
    [InlineData("AddMesh(null triangles)", "triangles")]
    [InlineData("AddTriangles(null)", "corners")]
    [InlineData("BeginElement(null name)", "name")]
    [InlineData("BeginElement(null category)", "category")]
    public void ANullArgumentThrowsArgumentNullExceptionAndCollectsNothing(string call, string parameter)
    {
        using var exporter = new MgdLmxExporter();
        var thrown = Assert.Throws<ArgumentNullException>(() => Calls[call](exporter));
        Assert.Equal(parameter, thrown.ParamName);
        AssertNothingCollected(exporter);
    }

    [Theory]
    [InlineData("AddMesh(8 coordinates)", "vertices")]
    [InlineData("AddMesh(4 positions)", "triangles")]
    [InlineData("AddMesh(spans, 10 coordinates)", "vertices")]
    [InlineData("AddMesh(spans, 2 positions)", "triangles")]
    [InlineData("AddTriangles(8 coordinates)", "corners")]
    [InlineData("AddTriangles(span, 10 coordinates)", "corners")]
    public void ALengthThatIsNoWholeNumberOfItemsThrowsArgumentExceptionAndCollectsNothing(string call, string parameter)
    {
        using var exporter = new MgdLmxExporter();
        var thrown = Assert.Throws<ArgumentException>(() => Calls[call](exporter));
        Assert.Equal(parameter, thrown.ParamName);
        AssertNothingCollected(exporter);
    }

    // Nothing reached the native side: the first of each kind still gets index 0, and no vertex came.
    private static void AssertNothingCollected(MgdLmxExporter exporter)
    {
        Assert.Equal(0, exporter.AddHeliodon("Sun", 0, 0, 0));
        Assert.Equal(0, exporter.AddView("View", true, true, 0, 100, 0, 0, 0, 1, 0, 0, 0, 0, 1));
        Assert.Equal(0, exporter.AddMaterial("Stone", 0.5, 0.5, 0.5, 0));
        exporter.AddMeshTriangle(0, 1, 2, -1);
        Assert.True(exporter.IsEmpty());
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
