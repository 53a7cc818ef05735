using System;
using System.Buffers.Binary;
using System.Globalization;
using System.IO;
using System.Linq;
using System.Text.RegularExpressions;
using Xunit;

namespace LmxTesting;

/// <summary>
/// A document's bytes with its identifiers masked, so that two exports of the same calls compare
/// equal: each identifier lmx-inspect reports (four u32 words, word 0 first, little-endian in the
/// file) is replaced wherever it stands by its number in the order the file first names them, so
/// that which record names which stays part of the comparison.
/// </summary>
public static partial class MaskedDocument
{
    public static byte[] Of(string path)
    {
        byte[] bytes = File.ReadAllBytes(path);
        string json = DocumentJson.Read(path).GetRawText();
        var identifiers = Identifier().Matches(json).Select(m => m.Groups[1].Value).Distinct()
            .Select(ToBytes)
            .Select(id => (Id: id, First: bytes.AsSpan().IndexOf(id)))
            .OrderBy(e => e.First)
            .ToArray();
        for (int n = 0; n < identifiers.Length; n++)
        {
            (byte[] id, int first) = identifiers[n];
            Assert.True(first >= 0, $"{path}: identifier {Convert.ToHexString(id)} is not in the file");
            var mask = new byte[16];
            BinaryPrimitives.WriteInt32LittleEndian(mask, n + 1);
            for (int at = first; at >= 0;)
            {
                mask.CopyTo(bytes, at);
                int next = bytes.AsSpan(at + 16).IndexOf(id);
                at = next < 0 ? -1 : at + 16 + next;
            }
        }
        return bytes;
    }

    private static byte[] ToBytes(string hex)
    {
        var id = new byte[16];
        for (int word = 0; word < 4; word++)
        {
            BinaryPrimitives.WriteUInt32LittleEndian(id.AsSpan(4 * word),
                uint.Parse(hex.AsSpan(8 * word, 8), NumberStyles.HexNumber, CultureInfo.InvariantCulture));
        }
        return id;
    }

    [GeneratedRegex("\"([0-9a-f]{32})\"")]
    private static partial Regex Identifier();
}
