using System;
using System.Diagnostics;
using System.IO;
using System.Linq;
using System.Reflection;
using System.Text.Json;
using Xunit;

namespace LmxTesting;

/// <summary>
/// Reads a document back with lmx-inspect of the native build: the test assembly's "LmxInspect"
/// metadata names it, as an absolute path or a name beside the tests (lmx-inspect.exe of the
/// Windows build).
/// </summary>
public static class DocumentJson
{
    private static string Tool =>
        Path.Combine(AppContext.BaseDirectory,
            typeof(DocumentJson).Assembly.GetCustomAttributes<AssemblyMetadataAttribute>()
                .Single(a => a.Key == "LmxInspect").Value!);

    /// <summary>The document as lmx-inspect's JSON.</summary>
    public static JsonElement Read(string path, bool summary = false)
    {
        string tool = Tool;
        Assert.True(File.Exists(tool), $"lmx-inspect not found at {tool}: build the native parts first (scripts/test-native.sh)");
        var start = new ProcessStartInfo(tool)
        {
            RedirectStandardOutput = true,
            RedirectStandardError = true,
            UseShellExecute = false,
            StandardOutputEncoding = System.Text.Encoding.UTF8,
        };
        start.ArgumentList.Add(path);
        if (summary)
        {
            start.ArgumentList.Add("--summary");
        }
        using Process process = Process.Start(start)!;
        var stderr = process.StandardError.ReadToEndAsync();
        string stdout = process.StandardOutput.ReadToEnd();
        process.WaitForExit();
        Assert.True(process.ExitCode == 0, $"lmx-inspect {path} failed ({process.ExitCode}): {stderr.Result}");
        using JsonDocument document = JsonDocument.Parse(stdout);
        return document.RootElement.Clone();
    }

    /// <summary>The document as lmx-inspect --summary's JSON: no points and polygons, their counts.</summary>
    public static JsonElement Summary(string path) => Read(path, summary: true);

    /// <summary>The names of the instance component's properties: the document's materials, in order.</summary>
    public static string[] MaterialNames(JsonElement document) =>
        MaterialProperties(document).Select(p => p.GetProperty("name").GetString()!).ToArray();

    public static JsonElement[] MaterialProperties(JsonElement document) =>
        document.GetProperty("instances")[0].GetProperty("component").GetProperty("properties").EnumerateArray().ToArray();
}
