using System.Text.Json;

namespace LmxSample.Tests;

/// <summary>One instance of a document as lmx-inspect --summary reads it: its object, layer, definition and materials.</summary>
public sealed record DocumentInstance(string ObjectName, string Layer, long PointCount, long PolygonCount, string[] Materials)
{
    public const string ModelObject = "ModelObject";

    /// <summary>The document's instances in order.</summary>
    public static DocumentInstance[] All(JsonElement document)
    {
        Dictionary<string, string> layers = document.GetProperty("layers").EnumerateArray()
            .ToDictionary(l => l.GetProperty("uuid").GetString()!, l => l.GetProperty("name").GetString()!);
        Dictionary<string, JsonElement> definitions = document.GetProperty("definitions").EnumerateArray()
            .ToDictionary(d => d.GetProperty("uuid").GetString()!);
        return document.GetProperty("instances").EnumerateArray().Select(i =>
        {
            JsonElement component = i.GetProperty("component");
            JsonElement definition = definitions[component.GetProperty("definition").GetString()!];
            return new DocumentInstance(i.GetProperty("objectName").GetString()!, layers[i.GetProperty("layer").GetString()!],
                definition.GetProperty("pointCount").GetInt64(), definition.GetProperty("polygonCount").GetInt64(),
                component.GetProperty("properties").EnumerateArray().Select(p => p.GetProperty("name").GetString()!).ToArray());
        }).ToArray();
    }

    /// <summary>The layers' names in order.</summary>
    public static string[] Layers(JsonElement document) =>
        document.GetProperty("layers").EnumerateArray().Select(l => l.GetProperty("name").GetString()!).ToArray();
}
