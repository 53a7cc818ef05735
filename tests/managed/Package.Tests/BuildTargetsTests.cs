using System.IO.Compression;

namespace Package.Tests;

/// <summary>
/// The package's build targets as a project meets them (imported after the SDK's, as NuGet imports
/// them): a program that would run as a 32-bit process, which cannot load the x64 native files, is
/// warned of at build time. The add-in builds of the plug-in host tests show the same for x86.
/// </summary>
public class BuildTargetsTests
{
    // OUTPUT TYPE, PLATFORM TARGET, PREFER32BIT, WHETHER THE BUILD WARNS (LMX001)
    [Theory]
    [InlineData("Exe", "AnyCPU", true, true)]
    [InlineData("Exe", "AnyCPU", false, false)]
    [InlineData("Exe", "x64", false, false)]
    [InlineData("Library", "ARM64", false, true)]
    public void AProgramThatCannotLoadTheNativeFilesIsWarnedOf(string outputType, string platform, bool prefer32Bit, bool warns)
    {
        using var work = new TemporaryFolder();
        ZipFile.ExtractToDirectory(PackedFolder.Package, work["package"]);
        Directory.CreateDirectory(work["probe"]);
        File.WriteAllText(Path.Combine(work["probe"], "Probe.csproj"), $"""
            <Project>
              <Import Project="Sdk.props" Sdk="Microsoft.NET.Sdk" />
              <PropertyGroup>
                <TargetFramework>net48</TargetFramework>
                <OutputType>{outputType}</OutputType>
                <PlatformTarget>{platform}</PlatformTarget>
                <Prefer32Bit>{prefer32Bit.ToString().ToLowerInvariant()}</Prefer32Bit>
              </PropertyGroup>
              <Import Project="Sdk.targets" Sdk="Microsoft.NET.Sdk" />
              <Import Project="{work["package"]}/build/LmxExporter.targets" />
            </Project>
            """);
        File.WriteAllText(Path.Combine(work["probe"], "Program.cs"), "static class Program { static void Main() { } }\n");

        ProgramRun build = DotnetCli.Run("build", Path.Combine(work["probe"], "Probe.csproj"), "-o", work["out"]);
        bool warned = build.Output.Contains("warning LMX001", StringComparison.Ordinal);
        Assert.True(warned == warns, $"{outputType} {platform}{(prefer32Bit ? " Prefer32Bit" : "")}: "
            + $"{(warns ? "no" : "a")} warning LMX001:\n{build.Output}");
    }
}
