using System.Runtime.InteropServices;
using LmxExporterMgd;
using LmxSample.Model;
using LmxSample.Progress;

namespace LmxSample;

/// <summary>
/// Sends a model to <see cref="MgdLmxExporter"/> in the order an add-in does (sun settings, views,
/// materials, then the geometry element by element: each element's meshes, one call each, and its
/// free triangles), checks it is not empty, and exports it.
/// </summary>
public static class ModelExporter
{
    // Smaller models are sent before a bar could say anything.
    private const long TrianglesForProgress = 10_000;

    /// <param name="elements">
    /// True sends each element as one (an object of its own on its category's layer); false sends the
    /// whole model as the one object of a document without elements: every mesh, then every free triangle.
    /// </param>
    /// <exception cref="SampleException">The model is empty or the document cannot be written.</exception>
    public static ExportReport Export(HostModel model, string outputPath, IExportProgress progress, bool elements = true)
    {
        if (model.TriangleCount < TrianglesForProgress)
        {
            progress = new StagesOnlyProgress(progress);
        }
        string fullPath = Path.GetFullPath(outputPath);
        CheckTarget(outputPath, fullPath);

        using var exporter = new MgdLmxExporter();

        var heliodons = new int[model.SunSettings.Count];
        for (int i = 0; i < heliodons.Length; i++)
        {
            HostSunSetting sun = model.SunSettings[i];
            heliodons[i] = exporter.AddHeliodon(sun.Name, sun.Latitude, sun.Longitude, sun.TimeZone);
        }

        foreach (HostView view in model.Views)
        {
            int heliodon = view.SunSettingIndex >= 0 && view.SunSettingIndex < heliodons.Length ? heliodons[view.SunSettingIndex] : -1;
            exporter.AddView(view.Name, view.IsActive, view.IsPerspective, heliodon, view.Scale,
                view.EyePosition.X, view.EyePosition.Y, view.EyePosition.Z,
                view.ViewDirection.X, view.ViewDirection.Y, view.ViewDirection.Z,
                view.UpDirection.X, view.UpDirection.Y, view.UpDirection.Z);
        }

        var materials = new int[model.Materials.Count];
        for (int i = 0; i < materials.Length; i++)
        {
            HostMaterial m = model.Materials[i];
            materials[i] = exporter.AddMaterial(m.Name, m.Red, m.Green, m.Blue, m.Transparency);
        }

        var geometry = new GeometrySender(exporter, materials, progress, model.TriangleCount);
        int sentElements = 0;
        if (elements)
        {
            foreach (HostElement element in model.Elements)
            {
                exporter.BeginElement(element.Name, element.Category);
                geometry.Send(element.Meshes, element.FreeTriangles);
                exporter.EndElement();
                sentElements++;
            }
        }
        else
        {
            geometry.Send(model.Meshes, model.FreeTriangles);
        }
        progress.Sent(geometry.Triangles, model.TriangleCount);

        if (exporter.IsEmpty())
        {
            throw new SampleException($"nothing to export: {model.Name} holds no triangles; no file written");
        }

        progress.Stage($"Writing {outputPath}");
        bool written;
        try
        {
            written = exporter.Export(fullPath);
        }
        catch (LmxNativeException e) when (e.Status == LmxNativeStatus.OverflowError)
        {
            // A numeric failure comes from the views, not from the file: name the view.
            string why = UnusableView(model) ?? $"the views could not be made: {SampleException.FirstLine(e.Message)}";
            throw new SampleException($"cannot export {model.Name}: {why}; nothing written to '{outputPath}'");
        }
        catch (LmxNativeException e) when (e.Reason is { Length: > 0 } reason)
        {
            // The system's reason in words, where the library's own text gives an error number.
            throw new SampleException($"cannot write '{outputPath}': {reason}");
        }
        catch (SEHException e)
        {
            throw new SampleException($"cannot write '{outputPath}': {SampleException.FirstLine(e.Message)}");
        }
        if (!written)
        {
            throw new SampleException($"the document library made no document; nothing written to '{outputPath}'");
        }

        int categories = elements ? model.Elements.Select(e => e.Category).Distinct(StringComparer.Ordinal).Count() : 0;
        return new ExportReport(model.Name, sentElements, categories, geometry.Meshes, geometry.MeshTriangles,
            geometry.FreeTriangles, geometry.Vertices, materials.Distinct().Count(), model.Views.Count,
            model.Views.FirstOrDefault(v => v.IsActive)?.Name, model.SunSettings.Count, outputPath, new FileInfo(fullPath).Length);
    }

    // The library cannot frame a parallel view whose up direction it cannot set apart from the view
    // direction: one of them zero, or the two parallel (its vectors count as zero below this square).
    private const double ZeroSquare = 1.1920928955078125e-07;

    /// <summary>The first parallel view the library cannot size, and why; null when there is none.</summary>
    private static string? UnusableView(HostModel model)
    {
        foreach (HostView view in model.Views.Where(v => !v.IsPerspective))
        {
            HostVector d = view.ViewDirection, u = view.UpDirection;
            string? why =
                HostVector.Dot(d, d) <= ZeroSquare ? "its view direction is zero"
                : HostVector.Dot(u, u) <= ZeroSquare ? "its up direction is zero"
                : HostVector.Cross(d.Normalized(), u.Normalized()) is var c && HostVector.Dot(c, c) <= ZeroSquare
                    ? "its up direction is parallel to its view direction"
                : null;
            if (why is not null)
            {
                return $"the parallel view '{view.Name}' cannot be made: {why}";
            }
        }
        return null;
    }

    // Fails early, before a long model is sent, where the target clearly cannot be written.
    private static void CheckTarget(string outputPath, string fullPath)
    {
        if (Directory.Exists(fullPath))
        {
            throw new SampleException($"cannot write '{outputPath}': it is a folder");
        }
        string? folder = Path.GetDirectoryName(fullPath);
        if (folder is not null && !Directory.Exists(folder))
        {
            throw new SampleException($"cannot write '{outputPath}': the folder '{folder}' does not exist");
        }
    }
}
