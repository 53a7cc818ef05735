using System;
using System.Linq;
using System.Text.Json;

namespace LmxTesting;

/// <summary>The package's users in the tests export ConsumerScene (tests/managed/PackageConsumer).</summary>
public static class ConsumerDocument
{
    /// <summary>Why <paramref name="document"/> does not read back with lmx-inspect as ConsumerScene, or null.</summary>
    public static string? Problem(string document)
    {
        JsonElement json;
        try
        {
            json = DocumentJson.Summary(document);
        }
        catch (Exception unread)
        {
            return $"{document} does not read back: {unread.Message}";
        }
        bool scene = json.GetProperty("version").GetInt32() == 50
            && DocumentJson.MaterialNames(json).SequenceEqual(["Stone", "Gl\u00e4s", "DEFAULT"])
            && json.GetProperty("definitions")[0].GetProperty("polygonCount").GetInt32() == 2
            && json.GetProperty("cameras")[0].GetProperty("name").GetString() == "3D";
        return scene ? null : $"{document} does not read back as the consumer's scene: {json}";
    }
}
