namespace Programs.Tests;

/// <summary>
/// Each program built for its platform and runtime, run, and passing when it exits 0. .NET 8 under
/// Wine is reported, not counted.
/// </summary>
public sealed class ProgramTests(ProgramsSetUp setUp)
{
    // PROGRAM (a project of tests/managed), PLATFORM, RUNTIME, MINUTES it gets, ARGUMENTS. The xunit
    // tests run on Linux through dotnet test; here they run on each runtime a Windows host uses.
    [Theory]
    [InlineData("LmxExporter.Tests", "win-x64", "net10.0", 15, "-noColor")]
    [InlineData("LmxExporter.Tests", "win-x64", "net8.0", 15, "-noColor")]
    [InlineData("DroppedInstances", "linux-x64", "net10.0", 5, "")]
    [InlineData("DroppedInstances", "win-x64", "net10.0", 5, "")]
    public void TheProgramPasses(string program, string platform, string runtime, int minutes, string arguments)
    {
        string project = $"tests/managed/{program}/{program}.csproj";
        string output = setUp.NewFolder($"{program}-{platform}-{runtime}");
        string[] words = arguments.Split(' ', StringSplitOptions.RemoveEmptyEntries);
        string[] builds = [$"-p:LmxBuildDir={Checkout.Build}", $"-p:LmxWinBuildDir={Checkout.WinBuild}", "-o", output];
        ProgramRun run;
        if (platform == "win-x64")
        {
            DotnetCli.Run(["publish", project, "-c", "Release", "-f", runtime, "-r", "win-x64", "--self-contained", .. builds],
                TimeSpan.FromMinutes(10));
            run = Wine.Run(Wine.Limit(runtime, TimeSpan.FromMinutes(minutes)), Path.Combine(output, $"{program}.exe"), words, output);
        }
        else
        {
            DotnetCli.Run(["build", project, "-c", "Release", "-f", runtime, .. builds], TimeSpan.FromMinutes(10));
            run = ProgramRun.Start(DotnetCli.Host, [Path.Combine(output, $"{program}.dll"), .. words], TimeSpan.FromMinutes(minutes), output);
        }
        TestContext.Current.TestOutputHelper?.WriteLine(run.Output);
        Wine.Expect(run.Succeeded ? null : $"{program} failed: {run}", platform, runtime);
    }
}
