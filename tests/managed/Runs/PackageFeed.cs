using System;
using System.IO;

namespace LmxTesting;

/// <summary>
/// A folder of freshly packed LmxExporter packages and what restores from it: a NuGet configuration
/// whose sources are that folder and nuget.org alone, and a packages folder of the tests' own in the
/// Linux build (kept for what comes from nuget.org) from which any earlier LmxExporter package is
/// removed, so that only the fresh ones can stand in.
/// </summary>
public sealed class PackageFeed
{
    public PackageFeed(string folder, string packagesName)
    {
        Folder = folder;
        Directory.CreateDirectory(folder);
        Config = Path.Combine(folder, "nuget.config");
        File.WriteAllText(Config, $"""
            <?xml version="1.0" encoding="utf-8"?>
            <configuration>
              <packageSources>
                <clear />
                <add key="fresh" value="{folder}" />
                <add key="nuget.org" value="https://api.nuget.org/v3/index.json" />
              </packageSources>
            </configuration>
            """);
        Packages = Path.Combine(Checkout.Build, packagesName);
        if (Directory.Exists(Path.Combine(Packages, "lmxexporter")))
        {
            Directory.Delete(Path.Combine(Packages, "lmxexporter"), recursive: true);
        }
    }

    public string Folder { get; }

    public string Config { get; }

    public string Packages { get; }

    /// <summary>The package of <paramref name="version"/> in the feed.</summary>
    public string Package(string version) => Path.Combine(Folder, $"LmxExporter.{version}.nupkg");

    /// <summary>
    /// Packs host/LmxExporter.csproj (or the copy of it in <paramref name="projectFolder"/>) as
    /// <paramref name="version"/> with the native file of each platform from the folders given, as
    /// scripts/pack.sh packs it once both builds are made.
    /// </summary>
    public ProgramRun Pack(string version, string linuxNative, string windowsNative, string? projectFolder = null) =>
        DotnetCli.Run("pack", Path.Combine(projectFolder ?? Path.Combine(Checkout.Root, "host"), "LmxExporter.csproj"),
            "-c", "Release", "-o", Folder, $"-p:LmxVersion={version}", $"-p:LmxNativeDir={linuxNative}",
            $"-p:LmxWinNativeDir={windowsNative}");

    /// <summary>Restores <paramref name="project"/> from the feed into the packages folder.</summary>
    public ProgramRun Restore(string project, params string[] properties) =>
        DotnetCli.Run(["restore", project, "--configfile", Config, "--packages", Packages, .. properties], TimeSpan.FromMinutes(10));
}
