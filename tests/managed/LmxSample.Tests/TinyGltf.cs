using System.Text.Json.Nodes;

namespace LmxSample.Tests;

/// <summary>
/// A small glTF scene written as text: one mesh of one triangle, (1, 2, 3), (0, 0, 0), (0, 1, 0), in
/// three primitives (a blended material, an opaque one whose name repeats the first, none), placed
/// twice: under a parent moved by (10, 0, 0) and scaled 2, and as it is.
/// </summary>
public static class TinyGltf
{
    public static JsonObject Scene(string? bufferUri = null)
    {
        float[] positions = [1, 2, 3, 0, 0, 0, 0, 1, 0];
        byte[] bytes = positions.SelectMany(BitConverter.GetBytes).ToArray();
        return new JsonObject
        {
            ["asset"] = new JsonObject { ["version"] = "2.0" },
            ["scene"] = 0,
            ["scenes"] = new JsonArray(new JsonObject { ["nodes"] = new JsonArray(0, 2) }),
            ["nodes"] = new JsonArray(
                new JsonObject { ["name"] = "Parent", ["translation"] = new JsonArray(10, 0, 0), ["children"] = new JsonArray(1) },
                new JsonObject { ["name"] = "Child", ["mesh"] = 0, ["scale"] = new JsonArray(2, 2, 2) },
                new JsonObject { ["name"] = "Plain", ["mesh"] = 0 }),
            ["meshes"] = new JsonArray(new JsonObject
            {
                ["primitives"] = new JsonArray(
                    new JsonObject { ["attributes"] = new JsonObject { ["POSITION"] = 0 }, ["material"] = 0 },
                    new JsonObject { ["attributes"] = new JsonObject { ["POSITION"] = 0 }, ["material"] = 1 },
                    new JsonObject { ["attributes"] = new JsonObject { ["POSITION"] = 0 } }),
            }),
            ["materials"] = new JsonArray(
                new JsonObject
                {
                    ["name"] = "Glass", ["alphaMode"] = "BLEND",
                    ["pbrMetallicRoughness"] = new JsonObject { ["baseColorFactor"] = new JsonArray(0.5, 0.25, 1.0, 0.25) },
                },
                new JsonObject
                {
                    ["name"] = "Glass",
                    ["pbrMetallicRoughness"] = new JsonObject { ["baseColorFactor"] = new JsonArray(1.0, 1.0, 1.0, 0.5) },
                },
                new JsonObject()),
            ["buffers"] = new JsonArray(new JsonObject
            {
                ["byteLength"] = bytes.Length,
                ["uri"] = bufferUri ?? "data:application/octet-stream;base64," + Convert.ToBase64String(bytes),
            }),
            ["bufferViews"] = new JsonArray(new JsonObject { ["buffer"] = 0, ["byteLength"] = bytes.Length }),
            ["accessors"] = new JsonArray(new JsonObject
            {
                ["bufferView"] = 0, ["componentType"] = 5126, ["count"] = 3, ["type"] = "VEC3",
                ["min"] = new JsonArray(0, 0, 0), ["max"] = new JsonArray(1, 2, 3),
            }),
        };
    }

    /// <summary>The scene with a perspective camera at (0, 10, 20) and an orthographic one above, looking down.</summary>
    public static JsonObject WithCameras()
    {
        JsonObject scene = Scene();
        scene["cameras"] = new JsonArray(
            new JsonObject { ["name"] = "Eye", ["type"] = "perspective", ["perspective"] = new JsonObject { ["yfov"] = 0.8, ["znear"] = 0.1 } },
            new JsonObject
            {
                ["type"] = "orthographic",
                ["orthographic"] = new JsonObject { ["xmag"] = 5, ["ymag"] = 5, ["znear"] = 0.1, ["zfar"] = 100 },
            });
        JsonArray nodes = scene["nodes"]!.AsArray();
        nodes.Add(new JsonObject { ["camera"] = 0, ["translation"] = new JsonArray(0, 10, 20) });
        nodes.Add(new JsonObject
        {
            ["name"] = "Above", ["camera"] = 1, ["translation"] = new JsonArray(0, 50, 0),
            ["rotation"] = new JsonArray(-Math.Sqrt(0.5), 0, 0, Math.Sqrt(0.5)),
        });
        scene["scenes"]![0]!["nodes"]!.AsArray().Add(3);
        scene["scenes"]![0]!["nodes"]!.AsArray().Add(4);
        return scene;
    }

    public static string Write(TemporaryFolder folder, string name, JsonObject scene)
    {
        string path = folder[name];
        File.WriteAllText(path, scene.ToJsonString());
        return path;
    }
}
