using System.Text;
using System.Text.Json;
using LmxExporterMgd;

namespace LmxExporter.Tests;

/// <summary>Names reach the document as their UTF-8, as far as an embedded NUL.</summary>
public class TextTests
{
    [Theory]
    [InlineData("B\u00e9ton", "B\u00e9ton")]
    [InlineData("", "")]
    [InlineData("Wall\0Door", "Wall")]
    [InlineData("\u5efa\u7269 \U0001F3E0", "\u5efa\u7269 \U0001F3E0")]
    public void ANameReachesTheDocumentAsItsUtf8(string name, string expected)
    {
        using var folder = new TemporaryFolder();
        string target = folder["names.lmx"];
        using (var exporter = new MgdLmxExporter())
        {
            int sun = exporter.AddHeliodon(name, 0.8, 0.2, 1);
            exporter.AddView(name, true, true, sun, 100, 10, 10, 5, -1, -1, -0.5, 0, 0, 1);
            int material = exporter.AddMaterial(name, 0.5, 0.5, 0.5, 0);
            exporter.AddTriangle(0, 0, 0, 1, 0, 0, 0, 1, 0, material);
            Assert.True(exporter.Export(target));
        }

        JsonElement document = DocumentJson.Read(target, summary: true);
        Assert.Equal(expected, document.GetProperty("heliodons").EnumerateArray().Last().GetProperty("name").GetString());
        Assert.Equal(expected, document.GetProperty("cameras")[0].GetProperty("name").GetString());
        JsonElement properties = document.GetProperty("instances")[0].GetProperty("component").GetProperty("properties");
        Assert.Equal(expected, properties[0].GetProperty("name").GetString());

        // The bytes in the file are the UTF-8 encoding (an accented letter as two bytes), and nothing
        // after a NUL arrives.
        byte[] file = File.ReadAllBytes(target);
        if (expected.Length > 0)
        {
            Assert.True(Contains(file, Encoding.UTF8.GetBytes(expected)), "the name's UTF-8 bytes are not in the document");
        }
        if (name.Contains('\0'))
        {
            Assert.False(Contains(file, Encoding.UTF8.GetBytes("Door")), "text after the NUL reached the document");
        }
    }

    private static bool Contains(byte[] haystack, byte[] needle) =>
        haystack.AsSpan().IndexOf(needle) >= 0;
}
