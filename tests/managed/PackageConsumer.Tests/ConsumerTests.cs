namespace PackageConsumer.Tests;

/// <summary>
/// The package consumer (tests/managed/PackageConsumer), restored from the fresh package alone, on
/// each platform and runtime a host uses: it exports its scene and checks the documented exceptions,
/// and its document reads back with lmx-inspect. .NET 8 under Wine is reported, not counted.
/// </summary>
public sealed class ConsumerTests(PackageSetUp setUp)
{
    private const string Project = "tests/managed/PackageConsumer/PackageConsumer.csproj";

    // PLATFORM, RUNTIME: linux-x64 .NET 10 takes the package's net8.0 assembly and its
    // runtimes/linux-x64/native file; Mono runs the net48 build as .NET Framework 4.8 loads the
    // netstandard2.0 assembly (the RuntimeIdentifier has NuGet copy the native file beside the
    // program, where Mono looks); win-x64 is published self-contained and run under Wine.
    [Theory]
    [InlineData("linux-x64", "net10.0")]
    [InlineData("linux-x64", "net48")]
    [InlineData("win-x64", "net10.0")]
    [InlineData("win-x64", "net8.0")]
    public void TheConsumerExportsThroughThePackage(string platform, string runtime)
    {
        string output = setUp.NewFolder($"consumer-{platform}-{runtime}");
        string document = Path.Combine(output, "scene.lmx");
        string version = $"-p:LmxExporterVersion={Checkout.Version}";
        ProgramRun run;
        if (platform == "win-x64")
        {
            setUp.Feed.Restore(Project, version, "-p:RuntimeIdentifier=win-x64", "-p:SelfContained=true");
            DotnetCli.Run("publish", Project, "-c", "Release", "--no-restore", "-f", runtime, "-r", "win-x64", "--self-contained",
                version, "-o", output);
            run = Wine.Run(Wine.Limit(runtime, TimeSpan.FromMinutes(5)), Path.Combine(output, "PackageConsumer.exe"),
                [Wine.WindowsPath(document)]);
        }
        else if (runtime == "net48")
        {
            setUp.Feed.Restore(Project, version, "-p:RuntimeIdentifier=linux-x64");
            DotnetCli.Run("build", Project, "-c", "Release", "--no-restore", "-f", runtime, "-p:RuntimeIdentifier=linux-x64",
                version, "-o", output);
            run = ProgramRun.Start("mono", [Path.Combine(output, "PackageConsumer.exe"), document], TimeSpan.FromMinutes(2));
        }
        else
        {
            setUp.Feed.Restore(Project, version);
            DotnetCli.Run("build", Project, "-c", "Release", "--no-restore", "-f", runtime, version, "-o", output);
            run = ProgramRun.Start(DotnetCli.Host, [Path.Combine(output, "PackageConsumer.dll"), document], TimeSpan.FromMinutes(2));
        }
        TestContext.Current.TestOutputHelper?.WriteLine(run.Output);

        string? failure = run.Succeeded ? ConsumerDocument.Problem(document) : $"the package consumer failed: {run}";
        Wine.Expect(failure, platform, runtime);
    }
}
