using System.Text.Json.Nodes;
using LmxSample.Gltf;
using LmxSample.Model;

namespace LmxSample.Tests;

public class GltfConversionTests
{
    private static readonly HostSunSetting Sun = new("Sun", 0.5, 0.25, 2);

    private static HostModel Load(System.Text.Json.Nodes.JsonObject scene)
    {
        using var folder = new TemporaryFolder();
        return GltfModelConverter.Load(TinyGltf.Write(folder, "tiny.gltf", scene), Sun);
    }

    private static HostVector Feet(double x, double y, double z) => new(x / 0.3048, y / 0.3048, z / 0.3048);

    [Fact]
    public void Nodes_are_flattened_into_feet_with_z_up()
    {
        HostModel model = Load(TinyGltf.Scene());

        // Three primitives under the moved parent, then three as they are.
        Assert.Equal(6, model.Meshes.Count);
        Assert.Equal(6, model.TriangleCount);
        Assert.Equal([0, 1, -1, 0, 1, -1], model.Meshes.Select(m => m.MaterialIndex));
        Assert.All(model.Meshes, m => Assert.Equal([0u, 1u, 2u], m.Indices));

        // glTF (x, y, z) in metres is the host's (x, -z, y) in feet.
        Assert.Equal([Feet(12, -6, 4), Feet(10, -0.0, 0), Feet(10, -0.0, 2)], model.Meshes[0].Vertices);
        Assert.Equal([Feet(1, -3, 2), Feet(0, -0.0, 0), Feet(0, -0.0, 1)], model.Meshes[3].Vertices);
        // Unmoved nodes keep the coordinates bit for bit, the sign of a zero included.
        Assert.True(double.IsNegative(model.Meshes[3].Vertices[1].Y));
    }

    [Fact]
    public void Each_node_with_a_mesh_is_an_element_named_and_categorised_by_it()
    {
        JsonObject scene = TinyGltf.Scene();
        JsonArray nodes = scene["nodes"]!.AsArray();
        nodes[1]!["extras"] = new JsonObject { ["ifcType"] = "IfcWall", ["category"] = "Walls" };
        nodes[2]!["extras"] = new JsonObject { ["ifcType"] = "IfcDoor", ["category"] = " " };
        // No name, and a category that is no text.
        nodes.Add(new JsonObject { ["mesh"] = 0, ["extras"] = new JsonObject { ["category"] = 7 } });
        scene["scenes"]![0]!["nodes"]!.AsArray().Add(3);

        HostModel model = Load(scene);

        // The parent holds no mesh of its own: no element.
        Assert.Equal(
            [("Child", "Walls"), ("Plain", "IfcDoor"), ("Node 3", GltfModelConverter.UncategorisedCategory)],
            model.Elements.Select(e => (e.Name, e.Category)));
        Assert.All(model.Elements, e => Assert.Equal(3, e.Meshes.Count));
        Assert.Equal(["Child [0]", "Child [1]", "Child [2]"], model.Elements[0].Meshes.Select(m => m.Name));
    }

    [Fact]
    public void Materials_keep_their_order_colour_and_blended_alpha()
    {
        HostModel model = Load(TinyGltf.Scene());

        Assert.Equal(
            [
                new HostMaterial("Glass", 0.5, 0.25, 1.0, 0.75),
                new HostMaterial("Glass #1", 1.0, 1.0, 1.0, 0.0), // opaque: its alpha does not count
                new HostMaterial("Material 2", 1.0, 1.0, 1.0, 0.0),
            ],
            model.Materials);
        Assert.Equal([Sun], model.SunSettings);
    }

    [Fact]
    public void Without_cameras_two_views_frame_the_model()
    {
        HostModel model = Load(TinyGltf.Scene());
        HostBounds bounds = model.Bounds();

        Assert.Collection(model.Views,
            perspective =>
            {
                Assert.True(perspective.IsActive);
                Assert.True(perspective.IsPerspective);
                // Seen from above the south-west corner; the direction points back to the eye.
                Assert.Equal(0, (new HostVector(-1, -1, 0.8).Normalized() - perspective.ViewDirection).Length, 9);
                Assert.True(perspective.EyePosition.Z > bounds.Max.Z);
                Assert.Equal(0, HostVector.Dot(perspective.ViewDirection, perspective.UpDirection), 9);
                // Every corner of the box within 90% of a 16:9 picture's half-width and half-height
                // through a 75 mm lens, and the box as large as that allows.
                HostVector sight = perspective.ViewDirection * -1.0, up = perspective.UpDirection;
                HostVector right = HostVector.Cross(sight, up);
                double fill = 0;
                for (int k = 0; k < 8; k++)
                {
                    var corner = new HostVector((k & 4) != 0 ? bounds.Max.X : bounds.Min.X,
                        (k & 2) != 0 ? bounds.Max.Y : bounds.Min.Y, (k & 1) != 0 ? bounds.Max.Z : bounds.Min.Z);
                    HostVector p = corner - perspective.EyePosition;
                    double depth = HostVector.Dot(p, sight);
                    fill = Math.Max(fill, Math.Max(Math.Abs(HostVector.Dot(p, right)) / (depth * 0.16 * 16 / 9),
                        Math.Abs(HostVector.Dot(p, up)) / (depth * 0.16)));
                }
                Assert.Equal(0.9, fill, 9);
            },
            top =>
            {
                Assert.False(top.IsActive);
                Assert.False(top.IsPerspective);
                Assert.Equal(HostVector.UnitZ, top.ViewDirection);
                Assert.True(top.EyePosition.Z > bounds.Max.Z);
            });
        Assert.All(model.Views, v => Assert.Equal(0, v.SunSettingIndex));
    }

    [Fact]
    public void Cameras_become_the_views()
    {
        HostModel model = Load(TinyGltf.WithCameras());

        Assert.Collection(model.Views,
            eye =>
            {
                Assert.Equal(("Eye", true, true), (eye.Name, eye.IsActive, eye.IsPerspective));
                Assert.Equal(Feet(0, -20, 10), eye.EyePosition);
                Assert.Equal(new HostVector(0, -1, 0), eye.ViewDirection);
                Assert.Equal(HostVector.UnitZ, eye.UpDirection);
            },
            above =>
            {
                Assert.Equal(("Above", false, false), (above.Name, above.IsActive, above.IsPerspective));
                Assert.Equal(0, (above.EyePosition - Feet(0, 0, 50)).Length, 5);
                Assert.Equal(0, (above.ViewDirection - HostVector.UnitZ).Length, 6);
                Assert.Equal(0, (above.UpDirection - new HostVector(0, 1, 0)).Length, 6);
            });
    }

    [Theory]
    [InlineData("../outside.bin")]
    [InlineData("/etc/hostname")]
    public void Buffers_outside_the_models_folder_are_not_read(string uri)
    {
        using var folder = new TemporaryFolder();
        Directory.CreateDirectory(folder["model"]);
        File.WriteAllBytes(folder["outside.bin"], new byte[36]);
        string path = Path.Combine(folder["model"], "tiny.gltf");
        File.WriteAllText(path, TinyGltf.Scene(uri).ToJsonString());

        var refusal = Assert.Throws<SampleException>(() => GltfModelConverter.Load(path, Sun));
        Assert.Contains("outside its own folder", refusal.Message);
    }

    // "outside" is a folder beside the model's folder, holding "passwd".
    [Theory]
    [InlineData("link.bin", "link.bin", "/etc/passwd")]          // a link beside the model
    [InlineData("link.bin", "link.bin", "../outside.bin")]       // a relative one
    [InlineData("etc/passwd", "etc", "outside")]                  // a linked folder on the way
    [InlineData("up/../outside.bin", "up", "outside")]           // ".." after a linked folder leaves it
    [InlineData("../model/link.bin", "link.bin", "/etc/passwd")] // out and back in, then a link
    public void Links_that_lead_outside_the_models_folder_are_not_followed(string uri, string link, string target)
    {
        using var folder = new TemporaryFolder();
        string model = Directory.CreateDirectory(folder["model"]).FullName;
        Directory.CreateDirectory(folder["outside"]);
        File.WriteAllBytes(folder["outside.bin"], new byte[36]);
        File.WriteAllBytes(folder["outside/passwd"], new byte[36]);
        if (target == "outside")
        {
            Directory.CreateSymbolicLink(Path.Combine(model, link), folder["outside"]);
            // Read lexically, "up/../outside.bin" would be this file inside the model's folder.
            File.WriteAllBytes(Path.Combine(model, "outside.bin"), new byte[36]);
        }
        else
        {
            File.CreateSymbolicLink(Path.Combine(model, link), target);
        }
        string path = Path.Combine(model, "tiny.gltf");
        File.WriteAllText(path, TinyGltf.Scene(uri).ToJsonString());

        var refusal = Assert.Throws<SampleException>(() => GltfModelConverter.Load(path, Sun));
        Assert.Contains("outside its own folder", refusal.Message);
    }

    [Fact]
    public void Images_are_held_to_the_models_folder_too()
    {
        using var folder = new TemporaryFolder();
        File.CreateSymbolicLink(folder["look.png"], "/etc/passwd");
        JsonObject scene = TinyGltf.Scene();
        scene["images"] = new JsonArray(new JsonObject { ["uri"] = "look.png" });
        string path = TinyGltf.Write(folder, "tiny.gltf", scene);

        var refusal = Assert.Throws<SampleException>(() => GltfModelConverter.Load(path, Sun));
        Assert.Contains("'look.png', a file outside its own folder", refusal.Message);
    }

    [Fact]
    public void A_buffer_through_a_link_that_stays_in_the_folder_is_read()
    {
        using var folder = new TemporaryFolder();
        string dataUri = TinyGltf.Scene()["buffers"]![0]!["uri"]!.GetValue<string>();
        Directory.CreateDirectory(folder["data"]);
        File.WriteAllBytes(folder["data/tiny.bin"], Convert.FromBase64String(dataUri[(dataUri.IndexOf(',') + 1)..]));
        Directory.CreateSymbolicLink(folder["current"], "data");
        File.CreateSymbolicLink(folder["data/latest.bin"], "tiny.bin");
        string path = TinyGltf.Write(folder, "tiny.gltf", TinyGltf.Scene("current/latest.bin"));

        Assert.Equal(6, GltfModelConverter.Load(path, Sun).TriangleCount);
    }

    [Fact]
    public void A_buffer_beside_the_model_is_read()
    {
        using var folder = new TemporaryFolder();
        string dataUri = TinyGltf.Scene()["buffers"]![0]!["uri"]!.GetValue<string>();
        File.WriteAllBytes(folder["tiny.bin"], Convert.FromBase64String(dataUri[(dataUri.IndexOf(',') + 1)..]));
        string path = TinyGltf.Write(folder, "tiny.gltf", TinyGltf.Scene("tiny.bin"));

        Assert.Equal(6, GltfModelConverter.Load(path, Sun).TriangleCount);
    }
}
