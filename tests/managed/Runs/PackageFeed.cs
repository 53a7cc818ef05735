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

    /// <summary>
    /// This version's package (and its symbols package) as scripts/pack.sh wrote it: from the folder
    /// LMX_PACKAGE_DIR names, where the test command packed it once for every project, or else
    /// packed here by scripts/pack.sh from both builds.
    /// </summary>
    public void AddPackedPackage()
    {
        string version = Checkout.Version;
        if (Environment.GetEnvironmentVariable("LMX_PACKAGE_DIR") is { Length: > 0 } packed)
        {
            foreach (string ending in new[] { "nupkg", "snupkg" })
            {
                File.Copy(Path.Combine(packed, $"LmxExporter.{version}.{ending}"), Path.Combine(Folder, $"LmxExporter.{version}.{ending}"));
            }
            return;
        }
        ProgramRun pack = ProgramRun.Start("bash", [Path.Combine(Checkout.Root, "scripts/pack.sh"), Folder], TimeSpan.FromMinutes(20),
            Checkout.Root, DotnetCli.Environment(new() { ["LMX_BUILD_DIR"] = Checkout.Build, ["LMX_WIN_BUILD_DIR"] = Checkout.WinBuild }));
        if (!pack.Succeeded)
        {
            throw new InvalidOperationException($"failed: {pack}");
        }
    }

    /// <summary>The package of <paramref name="version"/> in the feed.</summary>
    public string Package(string version) => Path.Combine(Folder, $"LmxExporter.{version}.nupkg");

    /// <summary>
    /// Packs the copy of host/ in <paramref name="projectFolder"/> as another <paramref name="version"/>,
    /// with the native file of each platform from the folders given, as scripts/pack.sh packs host/.
    /// </summary>
    public ProgramRun PackCopy(string projectFolder, string version, string linuxNative, string windowsNative) =>
        DotnetCli.Run("pack", Path.Combine(projectFolder, "LmxExporter.csproj"), "-c", "Release", "-o", Folder,
            "-p:ContinuousIntegrationBuild=true", $"-p:LmxVersion={version}", $"-p:LmxNativeDir={linuxNative}",
            $"-p:LmxWinNativeDir={windowsNative}");

    /// <summary>Restores <paramref name="project"/> from the feed into the packages folder.</summary>
    public ProgramRun Restore(string project, params string[] properties) =>
        DotnetCli.Run(["restore", project, "--configfile", Config, "--packages", Packages, .. properties], TimeSpan.FromMinutes(10));
}
