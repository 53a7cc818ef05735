using System.Reflection;

namespace LmxSample.Tests;

/// <summary>Where the tests find the checkout, the fixture buildings and lmx-inspect.</summary>
public static class RepositoryPaths
{
    public static string Root { get; } = FindRoot();

    /// <summary>The buildings beside the checkout, never copied into it.</summary>
    public static string Buildings => Path.GetFullPath(Path.Combine(Root, "..", "shared", "fixtures", "buildings"));

    /// <summary>The inspector of the native build these tests were built against.</summary>
    public static string LmxInspect { get; } = typeof(RepositoryPaths).Assembly
        .GetCustomAttributes<AssemblyMetadataAttribute>().Single(a => a.Key == "LmxInspect").Value!;

    private static string FindRoot()
    {
        for (DirectoryInfo? dir = new(AppContext.BaseDirectory); dir is not null; dir = dir.Parent)
        {
            if (File.Exists(Path.Combine(dir.FullName, "samples", "LmxSample", "LmxSample.csproj")))
            {
                return dir.FullName;
            }
        }
        throw new InvalidOperationException($"no checkout above {AppContext.BaseDirectory}");
    }
}
