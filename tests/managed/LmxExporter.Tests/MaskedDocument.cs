using System.Buffers.Binary;
using System.Globalization;
using System.Text.Json;
using System.Text.RegularExpressions;

namespace LmxExporter.Tests;

/// <summary>
/// A document's bytes with every identifier zeroed: each export draws new identifiers, so two
/// documents of the same calls are equal exactly when their masked bytes are. The identifiers are the
/// ones lmx-inspect lists (32 hex digits, four 32-bit words, each stored little-endian).
/// </summary>
internal static partial class MaskedDocument
{
    internal static byte[] Read(string path)
    {
        byte[] bytes = File.ReadAllBytes(path);
        var identifiers = new HashSet<string>();
        Collect(DocumentJson.Read(path, summary: true), identifiers);
        foreach (string identifier in identifiers)
        {
            byte[] pattern = new byte[16];
            for (int word = 0; word < 4; word++)
            {
                uint value = uint.Parse(identifier.AsSpan(8 * word, 8), NumberStyles.HexNumber, CultureInfo.InvariantCulture);
                BinaryPrimitives.WriteUInt32LittleEndian(pattern.AsSpan(4 * word), value);
            }
            int found = 0;
            for (int at = bytes.AsSpan().IndexOf(pattern); at >= 0; at = Next(bytes, pattern, at))
            {
                bytes.AsSpan(at, 16).Clear();
                found++;
            }
            Assert.True(found > 0, $"the identifier {identifier} is not in {path}");
        }
        return bytes;
    }

    private static int Next(byte[] bytes, byte[] pattern, int after)
    {
        int rest = bytes.AsSpan(after + 16).IndexOf(pattern);
        return rest < 0 ? -1 : after + 16 + rest;
    }

    private static void Collect(JsonElement element, HashSet<string> identifiers)
    {
        switch (element.ValueKind)
        {
            case JsonValueKind.Object:
                foreach (JsonProperty property in element.EnumerateObject())
                {
                    Collect(property.Value, identifiers);
                }
                break;
            case JsonValueKind.Array:
                foreach (JsonElement item in element.EnumerateArray())
                {
                    Collect(item, identifiers);
                }
                break;
            case JsonValueKind.String when Identifier().IsMatch(element.GetString()!):
                identifiers.Add(element.GetString()!);
                break;
        }
    }

    [GeneratedRegex("^[0-9a-f]{32}$")]
    private static partial Regex Identifier();
}
