using System.Text.Json;
using LmxExporterMgd;

namespace LmxExporter.Tests;

/// <summary>
/// The element scope as the class offers it: what an element collects reaches the document as an
/// object of its own, and misuse raises InvalidOperationException before anything changes.
/// </summary>
public class ElementTests
{
    private static readonly double[] Corners = { 0, 0, 0, 1, 0, 0, 0, 1, 0 };

    [Fact]
    public void AnElementBecomesAnInstanceOnItsCategorysLayer()
    {
        using var folder = new TemporaryFolder();
        string target = folder["elements.lmx"];
        using (var exporter = new MgdLmxExporter())
        {
            exporter.AddTriangles(Corners, -1);
            exporter.BeginElement("Wall 1", "Walls");
            exporter.AddMesh(Corners, new uint[] { 0, 1, 2 }, -1);
            exporter.EndElement();
            Assert.True(exporter.Export(target));
        }

        JsonElement document = DocumentJson.Read(target, summary: true);
        Assert.Equal(new[] { "Revit", "Walls" }, document.GetProperty("layers").EnumerateArray().Select(l => l.GetProperty("name").GetString()));
        Assert.Equal(new[] { "ModelObject", "Wall 1" }, document.GetProperty("instances").EnumerateArray().Select(i => i.GetProperty("objectName").GetString()));
    }

    public static TheoryData<string> Misuses => new(Misuse.Keys);

    // Each closes what it opened; the refused call must have changed nothing (an export into target included).
    private static readonly Dictionary<string, Action<MgdLmxExporter, string>> Misuse = new()
    {
        ["an element inside an element"] = (e, target) =>
        {
            e.BeginElement("Wall", "Walls");
            Refused(e, () => e.BeginElement("Door", "Doors"), "EndElement");
            e.EndElement();
        },
        ["EndElement without BeginElement"] = (e, target) => Refused(e, e.EndElement, "BeginElement"),
        ["EndElement twice"] = (e, target) =>
        {
            e.BeginElement("Wall", "Walls");
            e.EndElement();
            Refused(e, e.EndElement, "BeginElement");
        },
        ["Export inside an element"] = (e, target) =>
        {
            e.BeginElement("Wall", "Walls");
            Refused(e, () => e.Export(target), "EndElement");
            e.EndElement();
        },
        ["a mesh open at BeginElement"] = (e, target) =>
        {
            e.BeginMesh();
            Refused(e, () => e.BeginElement("Wall", "Walls"), "EndMesh");
            e.EndMesh();
        },
        ["a mesh open at EndElement"] = (e, target) =>
        {
            e.BeginElement("Wall", "Walls");
            e.BeginMesh();
            Refused(e, e.EndElement, "EndMesh");
            e.EndMesh();
            e.EndElement();
        },
    };

    [Theory]
    [MemberData(nameof(Misuses))]
    public void MisuseThrowsInvalidOperationExceptionAndChangesNothing(string misuse)
    {
        using var folder = new TemporaryFolder();
        using var exporter = new MgdLmxExporter();
        Misuse[misuse](exporter, folder["refused.lmx"]);

        // Usable as before: an element begins and ends, and the document holds one instance for it.
        exporter.BeginElement("Window", "Windows");
        exporter.AddTriangles(Corners, -1);
        exporter.EndElement();
        Assert.True(exporter.Export(folder["after.lmx"]));
        Assert.Equal(new[] { "after.lmx" }, folder.FileNames());
        string?[] names = DocumentJson.Read(folder["after.lmx"], summary: true).GetProperty("instances").EnumerateArray()
            .Select(i => i.GetProperty("objectName").GetString()).ToArray();
        Assert.Equal("Window", names.Last());
    }

    private static void Refused(MgdLmxExporter exporter, Action call, string remedy)
    {
        var thrown = Assert.Throws<InvalidOperationException>(call);
        Assert.Contains(remedy, thrown.Message);
    }
}
