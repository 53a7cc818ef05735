using System.Buffers.Binary;
using System.Globalization;
using System.Text;
using System.Text.Json;

namespace LmxSample.Gltf;

/// <summary>
/// Why a file that the glTF reader refused is not a glTF 2.0 model, in words a user can act on: not
/// glTF at all, cut short, broken JSON, another glTF version. Asked only after a refusal, so that a
/// good model is read once.
/// </summary>
public static class GltfFileCheck
{
    // A binary glTF file: a 12-byte header ("glTF", version, length), then chunks of a length, a
    // type and the bytes, the first one JSON.
    private const uint BinaryMagic = 0x46546C67;
    private const uint JsonChunk = 0x4E4F534A;
    private const int HeaderBytes = 12, ChunkHeaderBytes = 8;
    private static readonly byte[] ByteOrderMark = [0xEF, 0xBB, 0xBF];

    // The most of a file's beginning a message shows.
    private const int ShownBytes = 16;

    /// <summary>
    /// The one-line message for <paramref name="fullPath"/>, named <paramref name="path"/> to the
    /// user; null when the file looks like a glTF 2.0 model and the reader's own text must say why.
    /// </summary>
    public static string? Problem(string path, string fullPath)
    {
        using FileStream stream = File.OpenRead(fullPath);
        long length = stream.Length;
        byte[] start = Read(stream, 0, (int)Math.Min(length, HeaderBytes + ChunkHeaderBytes));
        if (start.Length >= 4 && BinaryPrimitives.ReadUInt32LittleEndian(start) == BinaryMagic)
        {
            return BinaryProblem(path, stream, start, length);
        }
        if (length > Array.MaxLength)
        {
            return null;
        }
        byte[] text = Read(stream, 0, (int)length);
        ReadOnlySpan<byte> content = text.AsSpan();
        if (content.StartsWith(ByteOrderMark))
        {
            content = content[ByteOrderMark.Length..];
        }
        content = content.TrimStart(" \t\r\n"u8);
        if (content.IsEmpty)
        {
            return $"'{path}' is not a glTF model: the file is {(length == 0 ? "empty" : "blank")}";
        }
        if (content[0] != (byte)'{')
        {
            return $"'{path}' is not a glTF model: it begins with \"{Shown(content[..Math.Min(content.Length, ShownBytes)])}\", " +
                "where a binary glTF file (.glb) begins with \"glTF\" and a glTF JSON file (.gltf) with \"{\"";
        }
        return JsonProblem(path, text, "");
    }

    private static string? BinaryProblem(string path, FileStream stream, byte[] start, long length)
    {
        string damaged = $"cannot read model '{path}': it is binary glTF, but";
        if (start.Length < HeaderBytes)
        {
            return $"{damaged} the file ends inside its {HeaderBytes}-byte header";
        }
        uint version = BinaryPrimitives.ReadUInt32LittleEndian(start.AsSpan(4));
        if (version != 2)
        {
            return $"cannot read model '{path}': it is binary glTF version {version}; only glTF 2.0 models are read";
        }
        uint declared = BinaryPrimitives.ReadUInt32LittleEndian(start.AsSpan(8));
        if (declared != length)
        {
            string cut = declared > length ? "the file is cut short: " : "";
            return $"{damaged} {cut}its header gives {declared.ToString("N0", CultureInfo.InvariantCulture)} bytes " +
                $"and the file holds {length.ToString("N0", CultureInfo.InvariantCulture)}";
        }
        if (start.Length < HeaderBytes + ChunkHeaderBytes)
        {
            return $"{damaged} it holds no JSON chunk";
        }
        uint chunkLength = BinaryPrimitives.ReadUInt32LittleEndian(start.AsSpan(HeaderBytes));
        uint chunkType = BinaryPrimitives.ReadUInt32LittleEndian(start.AsSpan(HeaderBytes + 4));
        if (chunkType != JsonChunk)
        {
            return $"{damaged} its first chunk is not its JSON";
        }
        if (chunkLength > length - HeaderBytes - ChunkHeaderBytes)
        {
            return $"{damaged} its JSON chunk of {chunkLength.ToString("N0", CultureInfo.InvariantCulture)} bytes runs past the end of the file";
        }
        return JsonProblem(path, Read(stream, HeaderBytes + ChunkHeaderBytes, (int)chunkLength), "chunk ");
    }

    private static string? JsonProblem(string path, byte[] json, string where)
    {
        if (json.AsSpan().StartsWith(ByteOrderMark))
        {
            json = json[ByteOrderMark.Length..];
        }
        JsonElement root;
        try
        {
            using JsonDocument document = JsonDocument.Parse(json, new JsonDocumentOptions { MaxDepth = 256 });
            root = document.RootElement.Clone();
        }
        catch (JsonException e)
        {
            long line = (e.LineNumber ?? 0) + 1, column = (e.BytePositionInLine ?? 0) + 1;
            bool atEnd = json.AsSpan().TrimEnd(" \t\r\n"u8).Length <= Offset(json, line, column);
            return atEnd
                ? $"cannot read model '{path}': its JSON {where}ends before the text is complete (line {line})"
                : $"cannot read model '{path}': its JSON {where}is not valid at line {line}, byte {column}";
        }
        if (root.ValueKind != JsonValueKind.Object || !root.TryGetProperty("asset", out JsonElement asset) ||
            asset.ValueKind != JsonValueKind.Object || !asset.TryGetProperty("version", out JsonElement version) ||
            version.ValueKind != JsonValueKind.String)
        {
            return $"'{path}' is not a glTF model: its JSON {where}holds no \"asset\" with a \"version\", which every glTF model has";
        }
        string text = version.GetString()!;
        if (!text.StartsWith("2.", StringComparison.Ordinal))
        {
            return $"cannot read model '{path}': it is glTF {PrintableText.Of(text)}; only glTF 2.0 models are read";
        }
        return null;
    }

    // The byte offset of a 1-based line and byte in it.
    private static long Offset(byte[] text, long line, long column)
    {
        long offset = 0;
        for (long l = 1; l < line && offset < text.Length; offset++)
        {
            if (text[offset] == (byte)'\n')
            {
                l++;
            }
        }
        return offset + column - 1;
    }

    private static byte[] Read(FileStream stream, long offset, int count)
    {
        var bytes = new byte[count];
        stream.Position = offset;
        stream.ReadExactly(bytes);
        return bytes;
    }

    // Printable ASCII as it is, every other byte as \xHH.
    private static string Shown(ReadOnlySpan<byte> bytes)
    {
        var shown = new StringBuilder(bytes.Length);
        foreach (byte b in bytes)
        {
            shown.Append(b is >= 0x20 and < 0x7F and not (byte)'"' and not (byte)'\\' ? ((char)b).ToString()
                : "\\x" + b.ToString("x2", CultureInfo.InvariantCulture));
        }
        return shown.ToString();
    }
}
