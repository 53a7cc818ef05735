using System;
using System.IO;
using System.Linq;
using System.Reflection;

namespace LmxTesting;

/// <summary>
/// Where the checkout and its builds are, as the test project was built against them (its
/// assembly's metadata: LmxSourceDir, LmxBuildDir, LmxWinBuildDir, LmxVersion).
/// </summary>
public static class Checkout
{
    /// <summary>The checkout's root.</summary>
    public static string Root { get; } = Metadata("LmxSourceDir");

    /// <summary>The Linux build (build/ unless the project was built with another).</summary>
    public static string Build { get; } = Metadata("LmxBuildDir");

    /// <summary>The Windows build (build-win/ unless the project was built with another).</summary>
    public static string WinBuild { get; } = Metadata("LmxWinBuildDir");

    /// <summary>The package's version (host/LmxVersion.props).</summary>
    public static string Version { get; } = Metadata("LmxVersion");

    /// <summary>Fails naming what makes them unless every one of <paramref name="paths"/> exists.</summary>
    public static void RequireBuilt(string madeBy, params string[] paths)
    {
        string[] missing = paths.Where(p => !File.Exists(p) && !Directory.Exists(p)).ToArray();
        if (missing.Length > 0)
        {
            throw new InvalidOperationException($"missing {string.Join(", ", missing)}: {madeBy} first");
        }
    }

    private static string Metadata(string key) =>
        typeof(Checkout).Assembly.GetCustomAttributes<AssemblyMetadataAttribute>().SingleOrDefault(a => a.Key == key)?.Value
            ?? throw new InvalidOperationException($"the test assembly has no {key} metadata");
}
