using System.Diagnostics;
using System.Text.Json;

namespace LmxSample.Tests;

/// <summary>Reads a document back with lmx-inspect --summary.</summary>
public static class DocumentJson
{
    public static JsonElement Summary(string documentPath)
    {
        string inspect = RepositoryPaths.LmxInspect;
        Assert.True(File.Exists(inspect), $"{inspect} is missing: build the native parts first (tools/test-native.sh)");
        var start = new ProcessStartInfo(inspect)
        {
            RedirectStandardOutput = true,
            RedirectStandardError = true,
            UseShellExecute = false,
        };
        start.ArgumentList.Add(documentPath);
        start.ArgumentList.Add("--summary");
        using Process process = Process.Start(start)!;
        Task<string> error = process.StandardError.ReadToEndAsync();
        string json = process.StandardOutput.ReadToEnd();
        process.WaitForExit();
        Assert.True(process.ExitCode == 0, $"lmx-inspect {documentPath}: exit {process.ExitCode}: {error.Result}");
        using JsonDocument document = JsonDocument.Parse(json);
        return document.RootElement.Clone();
    }

    /// <summary>The names of the instance component's properties: the document's materials, in order.</summary>
    public static string[] MaterialNames(JsonElement summary) =>
        MaterialProperties(summary).Select(p => p.GetProperty("name").GetString()!).ToArray();

    public static JsonElement[] MaterialProperties(JsonElement summary) =>
        summary.GetProperty("instances")[0].GetProperty("component").GetProperty("properties").EnumerateArray().ToArray();
}
