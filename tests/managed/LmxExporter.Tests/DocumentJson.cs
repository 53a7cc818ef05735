using System;
using System.Diagnostics;
using System.IO;
using System.Reflection;
using System.Text.Json;

namespace LmxExporter.Tests;

/// <summary>Reads a document back with lmx-inspect of the native build.</summary>
internal static class DocumentJson
{
    // An absolute path, or a name beside the tests (lmx-inspect.exe of the Windows build).
    private static string Tool =>
        System.IO.Path.Combine(AppContext.BaseDirectory,
            typeof(DocumentJson).Assembly.GetCustomAttributes<AssemblyMetadataAttribute>()
                .Single(a => a.Key == "LmxInspect").Value!);

    /// <summary>The document as lmx-inspect's JSON.</summary>
    internal static JsonElement Read(string path, bool summary = false)
    {
        Assert.True(File.Exists(Tool), $"lmx-inspect not found at {Tool}: build the native parts first");
        var start = new ProcessStartInfo(Tool)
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
        return JsonDocument.Parse(stdout).RootElement.Clone();
    }
}
