using System.Runtime.InteropServices;
using System.Text.Json;
using LmxExporterMgd;

namespace LmxExporter.Tests;

/// <summary>Exports through the class, read back with lmx-inspect; a failing export.</summary>
public class ExportTests
{
    private const string OpenFailure =
        "CLmxFileWriteStream::CLmxFileWriteStream: Unable to open file with wb permission - _wfopen_s returned error: ";

    [Fact]
    public void AFailingExportRaisesTheNativeTextAndLeavesTheInstanceUsable()
    {
        using var folder = new TemporaryFolder();
        using var exporter = new MgdLmxExporter();
        int stone = exporter.AddMaterial("Stone", 0.5, 0.5, 0.5, 0);
        exporter.AddTriangle(0, 0, 0, 1, 0, 0, 0, 1, 0, stone);

        SEHException thrown = Assert.ThrowsAny<SEHException>(
            () => exporter.Export(Path.Combine(folder.Path, "no-such-folder", "out.lmx")));
        Assert.Equal(OpenFailure + "2", thrown.Message);
        Assert.Equal(LmxNativeStatus.RuntimeError, Assert.IsType<LmxNativeException>(thrown).Status);
        Assert.Empty(Directory.EnumerateFileSystemEntries(folder.Path));

        Assert.False(exporter.IsEmpty());
        Assert.Equal(stone, exporter.AddMaterial("Stone", 1, 1, 1, 0));
        string target = folder["out.lmx"];
        Assert.True(exporter.Export(target));
        Assert.Equal(1, DocumentJson.Read(target, summary: true).GetProperty("definitions")[0].GetProperty("polygonCount").GetInt32());
    }

    public static TheoryData<string, string, string, string, string> OpenFailures => new()
    {
        // Where; the error number in the text and the reason, on Linux and on Windows (whose C runtime
        // opens a folder as a file it may not write).
        { "a missing folder", "2", "No such file or directory", "2", "No such file or directory" },
        { "a folder", "21", "Is a directory", "13", "Permission denied" },
    };

    [Theory]
    [MemberData(nameof(OpenFailures))]
    public void AnOpenFailureNamesTheFileAndTheReasonBesideTheUnchangedText(string where, string linuxError, string linuxReason,
        string windowsError, string windowsReason)
    {
        using var folder = new TemporaryFolder();
        string target = where == "a folder" ? folder.Path : Path.Combine(folder.Path, "no-such-folder", "out.lmx");
        using var exporter = new MgdLmxExporter();
        exporter.AddTriangle(0, 0, 0, 1, 0, 0, 0, 1, 0, -1);

        var thrown = Assert.Throws<LmxNativeException>(() => exporter.Export(target));
        Assert.Equal(OpenFailure + (OperatingSystem.IsWindows() ? windowsError : linuxError), thrown.Message);
        Assert.Equal(LmxNativeStatus.RuntimeError, thrown.Status);
        Assert.Equal(target, thrown.FilePath);
        Assert.Equal(OperatingSystem.IsWindows() ? windowsReason : linuxReason, thrown.Reason);
        // What a host logs says which file and why.
        var io = Assert.IsType<IOException>(thrown.InnerException);
        Assert.Contains(target, io.Message);
        Assert.Contains(thrown.Reason!, io.Message);
        Assert.Contains(io.Message, thrown.ToString());
        Assert.Empty(Directory.EnumerateFileSystemEntries(folder.Path));
    }

    [Fact]
    public void AFailureThatNamesNoFileHasNoPathNorReason()
    {
        using var folder = new TemporaryFolder();
        using var exporter = new MgdLmxExporter();
        exporter.AddTriangle(0, 0, 0, 1, 0, 0, 0, 1, 0, -1);
        // A parallel view whose up runs along its line of sight cannot be sized.
        exporter.AddView("Plan", true, false, 0, 100, 0, 0, 10, 0, 0, 1, 0, 0, 1);
        var thrown = Assert.Throws<LmxNativeException>(() => exporter.Export(folder["plan.lmx"]));
        Assert.Equal(LmxNativeStatus.OverflowError, thrown.Status);
        Assert.Null(thrown.FilePath);
        Assert.Null(thrown.Reason);
        Assert.Null(thrown.InnerException);
        Assert.Empty(folder.FileNames());
    }

    [Fact]
    public void AFullExportReadsBackWithLmxInspect()
    {
        using var folder = new TemporaryFolder();
        string target = folder["full export.lmx"];
        using (var exporter = new MgdLmxExporter())
        {
            int sun = exporter.AddHeliodon("Sonne", 0.8, 0.2, 1);
            int concrete = exporter.AddMaterial("Beton", 0.5, 0.5, 0.5, 0);
            int glass = exporter.AddMaterial("Glas", 0.2, 0.4, 0.6, 0.75);
            exporter.AddView("3D", true, true, sun, 100, 10, 10, 5, -1, -1, -0.5, 0, 0, 1);
            exporter.AddView("Plan", false, false, sun, 50, 0, 0, 10, 0, 0, -1, 0, 1, 0);
            // Two free triangles sharing an edge, then a mesh of one triangle.
            exporter.AddTriangle(0, 0, 0, 1, 0, 0, 1, 1, 0, concrete);
            exporter.AddTriangle(0, 0, 0, 1, 1, 0, 0, 1, 0, concrete);
            exporter.BeginMesh();
            exporter.AddMeshVertex(0, 0, 1);
            exporter.AddMeshVertex(1, 0, 1);
            exporter.AddMeshVertex(0, 1, 1);
            exporter.AddMeshTriangle(0, 1, 2, glass);
            exporter.EndMesh();
            Assert.False(exporter.IsEmpty());
            Assert.True(exporter.Export(target));
        }

        JsonElement document = DocumentJson.Read(target);
        Assert.Equal(50, document.GetProperty("version").GetInt32());
        Assert.Equal("Revit", document.GetProperty("layers")[0].GetProperty("name").GetString());

        JsonElement definition = document.GetProperty("definitions")[0];
        Assert.Equal(7, definition.GetProperty("pointCount").GetInt32());
        Assert.Equal(3, definition.GetProperty("polygonCount").GetInt32());
        Assert.Equal(new[] { 30.48, 0.0, 0.0 }, definition.GetProperty("points")[1].EnumerateArray().Select(v => v.GetDouble()));
        Assert.Equal(new[] { 0, 0, 1 },
            definition.GetProperty("polygons").EnumerateArray().Select(p => p.GetProperty("material").GetInt32()));

        JsonElement instance = document.GetProperty("instances")[0];
        Assert.Equal("ModelObject", instance.GetProperty("objectName").GetString());
        Assert.Equal(new[] { "Beton", "Glas", "DEFAULT" },
            instance.GetProperty("component").GetProperty("properties").EnumerateArray().Select(p => p.GetProperty("name").GetString()));

        Assert.Contains("Sonne", document.GetProperty("heliodons").EnumerateArray().Select(h => h.GetProperty("name").GetString()));
        JsonElement camera = Assert.Single(document.GetProperty("cameras").EnumerateArray());
        Assert.Equal("3D", camera.GetProperty("name").GetString());
        Assert.Equal("Sonne", camera.GetProperty("heliodon").GetString());
        Assert.Equal(new[] { 304.8, 304.8, 152.4 }, camera.GetProperty("position").EnumerateArray().Select(v => v.GetDouble()));
        JsonElement plan = Assert.Single(document.GetProperty("parallelViews").EnumerateArray());
        Assert.Equal("Plan", plan.GetProperty("name").GetString());
    }

    [Fact]
    public void ExportsMayBeRepeatedAndCollectionGoesOn()
    {
        using var folder = new TemporaryFolder();
        using var exporter = new MgdLmxExporter();
        exporter.AddTriangle(0, 0, 0, 1, 0, 0, 0, 1, 0, -1);
        Assert.True(exporter.Export(folder["first.lmx"]));
        exporter.AddTriangle(0, 0, 0, 0, 1, 0, -1, 0, 0, -1);
        Assert.True(exporter.Export(folder["second.lmx"]));

        int Polygons(string name) =>
            DocumentJson.Read(folder[name], summary: true).GetProperty("definitions")[0].GetProperty("polygonCount").GetInt32();
        Assert.Equal(1, Polygons("first.lmx"));
        Assert.Equal(2, Polygons("second.lmx"));
    }

    [Fact]
    public void MaterialMinusOneIsTheLastMaterialAtExportTime()
    {
        using var folder = new TemporaryFolder();
        using var exporter = new MgdLmxExporter();
        exporter.AddMaterial("Stone", 0.5, 0.5, 0.5, 0);
        exporter.AddTriangle(0, 0, 0, 1, 0, 0, 0, 1, 0, -1);
        Assert.True(exporter.Export(folder["first.lmx"]));
        exporter.AddMaterial("Glass", 0.2, 0.4, 0.6, 0.75);
        Assert.True(exporter.Export(folder["second.lmx"]));

        (string?[] Names, int Face) Read(string name)
        {
            JsonElement document = DocumentJson.Read(folder[name]);
            string?[] names = document.GetProperty("instances")[0].GetProperty("component").GetProperty("properties")
                .EnumerateArray().Select(p => p.GetProperty("name").GetString()).ToArray();
            return (names, document.GetProperty("definitions")[0].GetProperty("polygons")[0].GetProperty("material").GetInt32());
        }
        var first = Read("first.lmx");
        Assert.Equal(new[] { "Stone", "DEFAULT" }, first.Names);
        Assert.Equal("DEFAULT", first.Names[first.Face]);
        var second = Read("second.lmx");
        Assert.Equal(new[] { "Stone", "DEFAULT", "Glass" }, second.Names);
        Assert.Equal("Glass", second.Names[second.Face]);
    }
}
