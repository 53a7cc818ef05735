using System.CommandLine;
using System.CommandLine.Invocation;
using System.Diagnostics;
using LmxSample.Gltf;
using LmxSample.House;
using LmxSample.Model;
using LmxSample.Progress;

namespace LmxSample;

/// <summary>The sample's command line: what it takes, what it does, what it prints.</summary>
public static class SampleCommand
{
    public const string ProgramName = "LmxSample";
    public const string HouseFileName = "sample-house.lmx";

    /// <summary>Runs the sample; returns the exit status (0 on success, 1 on any failure).</summary>
    /// <param name="outputIsTerminal">True draws a progress bar; false prints plain progress lines.</param>
    public static int Run(string[] args, TextWriter output, TextWriter error, bool outputIsTerminal, int columns = 80)
    {
        var model = new Argument<string?>("model")
        {
            Description = "A glTF 2.0 model (.glb or .gltf) in metres with Y up. Without it, the embedded sample house is exported.",
            Arity = ArgumentArity.ZeroOrOne,
        };
        var outputFile = new Option<string?>("--output", "-o")
        {
            Description = $"The document to write. Default: {HouseFileName}, or the model's name with .lmx, in the current folder.",
            HelpName = "file",
        };
        var latitude = new Option<double>("--latitude")
        {
            Description = "The sun setting's latitude in degrees, north positive.",
            DefaultValueFactory = _ => SunLocation.Default.LatitudeDegrees,
            HelpName = "degrees",
        };
        var longitude = new Option<double>("--longitude")
        {
            Description = "The sun setting's longitude in degrees, east positive.",
            DefaultValueFactory = _ => SunLocation.Default.LongitudeDegrees,
            HelpName = "degrees",
        };
        var timeZone = new Option<double>("--time-zone")
        {
            Description = "The sun setting's time zone in hours from UTC.",
            DefaultValueFactory = _ => SunLocation.Default.TimeZoneHours,
            HelpName = "hours",
        };
        var pictures = new Option<string?>("--pictures")
        {
            Description = "After the export, draws a PNG picture of each of the document's views into this folder.",
            HelpName = "folder",
        };
        var noElements = new Option<bool>("--no-elements")
        {
            Description = "Sends the whole model as one object, as a host that sends no elements does (to compare), " +
                "instead of each element (each glTF node, each part of the house) as an object of its own on its category's layer.",
        };
        var root = new RootCommand(
            "Exports a building to an LMX scene document through LmxExporterMgd.MgdLmxExporter, as a design " +
            "application's add-in does: sun setting, views, materials, each element's meshes and free triangles, then the export.")
        {
            model, outputFile, latitude, longitude, timeZone, pictures, noElements,
        };

        // A model named @something is a file, not a list of more arguments.
        ParseResult parsed = root.Parse(args, new ParserConfiguration { ResponseFileTokenReplacer = null });
        // --help and --version act on their own; everything else is the export below.
        bool builtIn = parsed.Action is not null and not ParseErrorAction;
        string? modelPath = parsed.GetValue(model);
        if (!builtIn)
        {
            // An option this program does not know arrives as the model argument.
            if (modelPath is not null && modelPath.StartsWith('-') && !File.Exists(modelPath))
            {
                error.WriteLine($"{ProgramName}: unknown option '{PrintableText.Of(modelPath)}' (see --help)");
                return 1;
            }
            if (parsed.Errors.Count > 0)
            {
                error.WriteLine($"{ProgramName}: {PrintableText.Of(string.Join("; ", parsed.Errors.Select(e => e.Message)))} (see --help)");
                return 1;
            }
        }
        if (builtIn)
        {
            return parsed.Invoke(new InvocationConfiguration { Output = output, Error = error });
        }

        string? picturesFolder = parsed.GetValue(pictures);
        if (picturesFolder is { Length: 0 })
        {
            error.WriteLine($"{ProgramName}: --pictures needs a folder name (see --help)");
            return 1;
        }
        var sun = new SunLocation(parsed.GetValue(latitude), parsed.GetValue(longitude), parsed.GetValue(timeZone));
        IExportProgress progress = outputIsTerminal ? new TerminalProgressBar(output, columns) : new PlainProgress(output);
        try
        {
            ExportReport report = Execute(modelPath, parsed.GetValue(outputFile), sun, !parsed.GetValue(noElements), progress,
                out TimeSpan elapsed);
            progress.End();
            PrintSummary(output, report, elapsed);
            if (picturesFolder is not null)
            {
                foreach (string picture in ViewPictures.Render(report.OutputPath, picturesFolder))
                {
                    output.WriteLine($"  picture       {PrintableText.Of(picture)}");
                }
            }
            return 0;
        }
        catch (Exception e) when (e is not OutOfMemoryException)
        {
            progress.End();
            string message = e is SampleException ? e.Message : SampleException.FirstLine(e.Message);
            error.WriteLine($"{ProgramName}: {PrintableText.Of(message)}");
            return 1;
        }
    }

    private static ExportReport Execute(string? modelPath, string? outputPath, SunLocation sun, bool elements,
        IExportProgress progress, out TimeSpan elapsed)
    {
        var clock = Stopwatch.StartNew();
        if (sun.Problem() is string problem)
        {
            throw new SampleException(problem);
        }
        HostSunSetting sunSetting = sun.ToSunSetting("Sun");

        HostModel host;
        string target;
        if (modelPath is null)
        {
            host = SampleHouse.Build(sunSetting);
            target = outputPath ?? HouseFileName;
        }
        else
        {
            target = outputPath ?? Path.GetFileNameWithoutExtension(modelPath) + ".lmx";
            // The same file by another name too: a symbolic or hard link to the model.
            if (FileIdentity.SameFile(target, modelPath))
            {
                throw new SampleException($"the output '{target}' is the model itself; choose another with --output");
            }
            progress.Stage($"Reading {modelPath}");
            host = GltfModelConverter.Load(modelPath, sunSetting);
        }

        string parts = elements ? $"{host.Elements.Count:N0} elements, " : "";
        progress.Stage($"Sending {host.Name}: {parts}{host.Meshes.Count:N0} meshes, {host.TriangleCount:N0} triangles");
        ExportReport report = ModelExporter.Export(host, target, progress, elements);
        elapsed = clock.Elapsed;
        return report;
    }

    private static void PrintSummary(TextWriter output, ExportReport r, TimeSpan elapsed)
    {
        output.WriteLine($"Exported {PrintableText.Of(r.ModelName)} to {PrintableText.Of(r.OutputPath)} in {elapsed.TotalSeconds:0.00} s");
        output.WriteLine(r.Elements > 0
            ? $"  elements      {r.Elements:N0} in {r.Categories:N0} categories"
            : "  elements      none: the model as one object");
        output.WriteLine($"  triangles     {r.Triangles:N0} ({r.MeshTriangles:N0} in {r.Meshes:N0} meshes, {r.FreeTriangles:N0} free)");
        output.WriteLine($"  vertices      {r.Vertices:N0} sent");
        output.WriteLine($"  materials     {r.Materials:N0}");
        output.WriteLine($"  views         {r.Views:N0}{(r.ActiveView is null ? "" : $" (active: {PrintableText.Of(r.ActiveView)})")}");
        output.WriteLine($"  sun settings  {r.SunSettings:N0}");
        output.WriteLine($"  file          {r.OutputBytes:N0} bytes ({FormatSize(r.OutputBytes)})");
    }

    private static string FormatSize(long bytes) => bytes switch
    {
        < 1024 => $"{bytes} B",
        < 1024 * 1024 => $"{bytes / 1024.0:0.0} KiB",
        _ => $"{bytes / (1024.0 * 1024.0):0.0} MiB",
    };
}
