using System.Text.Json;
using LmxSample.Gltf;
using LmxSample.Model;
using SharpGLTF.Schema2;

namespace LmxSample.Tests;

/// <summary>Each real building, exported through the sample program and read back: nothing lost.</summary>
public class FixtureBuildingTests
{
    // Madrid: away from round values, so that the minutes do not sit on a boundary.
    private const double Latitude = 40.4168, Longitude = -3.7038, TimeZone = 1;

    public static TheoryData<string> Buildings => new(
        Directory.GetFiles(RepositoryPaths.Buildings, "*.glb").Select(Path.GetFileNameWithoutExtension).Order()!);

    [Theory]
    [MemberData(nameof(Buildings))]
    public void Building_exports_without_loss(string building)
    {
        string glb = Path.Combine(RepositoryPaths.Buildings, building + ".glb");
        using JsonDocument fixture = JsonDocument.Parse(File.ReadAllText(Path.ChangeExtension(glb, ".json")));
        JsonElement counts = fixture.RootElement.GetProperty("counts");
        using var folder = new TemporaryFolder();
        string output = folder[building + ".lmx"];

        SampleRun run = SampleRun.Start(folder.Path, glb, "--output", output,
            "--latitude", $"{Latitude}", "--longitude", $"{Longitude}", "--time-zone", $"{TimeZone}");
        Assert.True(run.ExitCode == 0, run.ToString());
        JsonElement document = DocumentJson.Summary(output);

        HostModel sent = GltfModelConverter.Load(glb, new SunLocation(Latitude, Longitude, TimeZone).ToSunSetting("Sun"));
        Assert.Equal(counts.GetProperty("vertices").GetInt64(), sent.AllVertices().LongCount());
        ModelRoot gltf = ModelRoot.Load(glb);

        // One object per glTF node, named by it, on the layer of its IFC type, after the model object,
        // which holds nothing here; the layers in the order the types first come.
        Node[] nodes = gltf.DefaultScene.VisualChildren.ToArray();
        Assert.Equal(counts.GetProperty("nodes").GetInt32(), nodes.Length);
        string[] types = nodes.Select(n => n.Extras["ifcType"]!.GetValue<string>()).ToArray();
        DocumentInstance[] instances = DocumentInstance.All(document);
        Assert.Equal(DocumentInstance.ModelObject, instances[0].ObjectName);
        Assert.Equal((0L, 0L), (instances[0].PointCount, instances[0].PolygonCount));
        Assert.Equal(nodes.Select((n, i) => (n.Name, types[i])), instances[1..].Select(i => (i.ObjectName, i.Layer)));
        Assert.Equal(["Revit", .. types.Distinct()], DocumentInstance.Layers(document));
        Assert.All(document.GetProperty("cameras").EnumerateArray().Concat(document.GetProperty("parallelViews").EnumerateArray()),
            v => Assert.Equal(1 + types.Distinct().Count(), v.GetProperty("layers").GetArrayLength()));

        // Every triangle is a polygon of its node's object; each object's points are its vertices that
        // stay apart under the merge rule; its materials those its primitives use.
        Assert.Equal(counts.GetProperty("triangles").GetInt64(), instances.Sum(i => i.PolygonCount));
        for (int n = 0; n < nodes.Length; n++)
        {
            HostElement element = sent.Elements[n];
            Assert.Equal(element.TriangleCount, instances[n + 1].PolygonCount);
            Assert.Equal(VertexKey.DistinctCount(element.Meshes.SelectMany(m => m.Vertices)), instances[n + 1].PointCount);
            Assert.Equal(element.Meshes.Select(m => m.MaterialIndex >= 0 ? sent.Materials[m.MaterialIndex].Name : "DEFAULT")
                .Distinct().Order(), instances[n + 1].Materials.Order());
        }

        // The model's materials in order, then the exporter's own grey.
        string[] gltfMaterials = gltf.LogicalMaterials.Select(m => m.Name).ToArray();
        Assert.Equal(counts.GetProperty("materials").GetInt32(), gltfMaterials.Length);
        Assert.Equal([.. gltfMaterials, "DEFAULT"], DocumentJson.MaterialNames(document));
        JsonElement[] properties = DocumentJson.MaterialProperties(document);
        Assert.Equal(counts.GetProperty("blendMaterials").GetInt32(),
            properties.Count(p => p.GetProperty("transparency").ValueKind != JsonValueKind.Null));

        AssertViewsFrame(document, fixture.RootElement.GetProperty("bboxMetres"));
        AssertSun(document);
    }

    private static void AssertViewsFrame(JsonElement document, JsonElement bboxMetres)
    {
        // The box centre, from the fixture's own figures (rounded to 0.1 mm): glTF (x, y, z) metres
        // is (x, -z, y) in the document's centimetres.
        double[] min = bboxMetres.GetProperty("min").EnumerateArray().Select(v => v.GetDouble()).ToArray();
        double[] max = bboxMetres.GetProperty("max").EnumerateArray().Select(v => v.GetDouble()).ToArray();
        double[] centre = [50 * (min[0] + max[0]), -50 * (min[2] + max[2]), 50 * (min[1] + max[1])];

        JsonElement camera = Assert.Single(document.GetProperty("cameras").EnumerateArray());
        Assert.Equal("3D View", camera.GetProperty("name").GetString());
        Assert.True(camera.GetProperty("current").GetBoolean());
        Assert.Equal("Sun", camera.GetProperty("heliodon").GetString());
        // From above the south-west corner (the picture tests check that it shows the whole building).
        double[] position = camera.GetProperty("position").EnumerateArray().Select(v => v.GetDouble()).ToArray();
        double[] target = camera.GetProperty("target").EnumerateArray().Select(v => v.GetDouble()).ToArray();
        double[] sight = [target[0] - position[0], target[1] - position[1], target[2] - position[2]];
        double length = Math.Sqrt(sight.Sum(v => v * v));
        double unit = Math.Sqrt(2.64);
        AssertNear([1 / unit, 1 / unit, -0.8 / unit], sight.Select(v => v / length).ToArray(), 1e-9);

        JsonElement top = Assert.Single(document.GetProperty("parallelViews").EnumerateArray());
        Assert.Equal("Top", top.GetProperty("name").GetString());
        Assert.Equal(0, top.GetProperty("current").GetInt32());
        Assert.Equal("Sun", top.GetProperty("heliodon").GetString());
        double[] above = top.GetProperty("position").EnumerateArray().Select(v => v.GetDouble()).ToArray();
        AssertNear([centre[0], centre[1]], above[..2]);
        Assert.True(above[2] > 100 * max[1], "the top view looks down from above the model");
    }

    private static void AssertSun(JsonElement document)
    {
        JsonElement sun = Assert.Single(document.GetProperty("heliodons").EnumerateArray());
        Assert.Equal("Sun", sun.GetProperty("name").GetString());
        Assert.Equal((int)(Latitude * 60), sun.GetProperty("latitude").GetInt32());
        Assert.Equal((int)(Longitude * 60), sun.GetProperty("longitude").GetInt32());
        Assert.Equal((int)(TimeZone * 60), sun.GetProperty("timeZone").GetInt32());
    }

    private static void AssertNear(double[] expected, JsonElement actual) =>
        AssertNear(expected, actual.EnumerateArray().Select(v => v.GetDouble()).ToArray());

    private static void AssertNear(double[] expected, double[] actual, double tolerance = 0.1)
    {
        Assert.Equal(expected.Length, actual.Length);
        for (int i = 0; i < expected.Length; i++)
        {
            Assert.True(Math.Abs(expected[i] - actual[i]) < tolerance, $"component {i}: {actual[i]} is not {expected[i]}");
        }
    }
}
