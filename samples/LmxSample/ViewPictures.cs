using System.Diagnostics;
using System.Reflection;

namespace LmxSample;

/// <summary>
/// Pictures of an exported document's views, drawn by lmx-render of the CMake build the sample was
/// built against (one PNG per camera and parallel view).
/// </summary>
public static class ViewPictures
{
    /// <summary>The renderer: beside the sample, else in the CMake build the sample was built against.</summary>
    public static string Renderer
    {
        get
        {
            string beside = Path.Combine(AppContext.BaseDirectory, "lmx-render");
            if (File.Exists(beside))
            {
                return beside;
            }
            return typeof(ViewPictures).Assembly.GetCustomAttributes<AssemblyMetadataAttribute>()
                .FirstOrDefault(a => a.Key == "LmxRender")?.Value ?? beside;
        }
    }

    /// <summary>
    /// Renders every view of <paramref name="documentPath"/> into <paramref name="folder"/> (not
    /// empty); gives the pictures' paths as lmx-render prints them, control characters written out.
    /// </summary>
    /// <exception cref="SampleException">lmx-render is missing or failed; the message is its one line.</exception>
    public static IReadOnlyList<string> Render(string documentPath, string folder)
    {
        string renderer = Renderer;
        if (!File.Exists(renderer))
        {
            throw new SampleException($"no lmx-render at {renderer}: build the CMake target lmx-render");
        }
        // Arguments as a list: no shell sees the paths.
        var start = new ProcessStartInfo(renderer)
        {
            UseShellExecute = false,
            RedirectStandardOutput = true,
            RedirectStandardError = true,
        };
        // The document as a full path, so that no name (one starting with '-') reads as an option;
        // the folder is the value of --out, taken as it stands.
        start.ArgumentList.Add(Path.GetFullPath(documentPath));
        start.ArgumentList.Add("--out");
        start.ArgumentList.Add(folder);

        using Process process = Process.Start(start)
            ?? throw new SampleException($"cannot start {renderer}");
        Task<string> error = process.StandardError.ReadToEndAsync();
        string output = process.StandardOutput.ReadToEnd();
        process.WaitForExit();
        if (process.ExitCode != 0)
        {
            throw new SampleException(SampleException.FirstLine(error.Result));
        }
        // One line per picture; a document without views gets one line that says so and no picture.
        return output.Split('\n', StringSplitOptions.RemoveEmptyEntries)
            .Where(line => line.EndsWith(".png", StringComparison.Ordinal) && !line.StartsWith("lmx-render:", StringComparison.Ordinal))
            .ToList();
    }
}
