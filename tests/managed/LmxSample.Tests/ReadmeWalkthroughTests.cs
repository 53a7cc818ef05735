using System.Diagnostics;

namespace LmxSample.Tests;

/// <summary>
/// The README tried as a new user tries it: a clean clone of the checkout's committed state, with the
/// fixtures beside it where the README finds them (../shared), and the README's own commands run one
/// after the other in its order, each from the clone's root, as a shell runs them.
/// </summary>
public class ReadmeWalkthroughTests
{
    // A clean build of the native parts and the sample takes about a minute here.
    private static readonly TimeSpan CommandLimit = TimeSpan.FromMinutes(20);

    [Fact]
    public void The_readme_commands_work_on_a_clean_clone_in_the_order_given()
    {
        using var folder = new TemporaryFolder();
        string clone = folder["lmx-exporter"];
        Run(folder.Path, "git", "clone", "--quiet", RepositoryPaths.Root, clone);
        File.CreateSymbolicLink(folder["shared"], Path.GetFullPath(Path.Combine(RepositoryPaths.Root, "..", "shared")));
        string prefix = folder["installed"];

        IReadOnlyList<string> commands = ReadmeCommands.Of(File.ReadAllText(Path.Combine(clone, "README.md")));
        // What a new user runs first, then each tool's example, then the install.
        Assert.Equal(ReadmeCommands.MainCommand, commands[0]);
        foreach (string tool in new[] { "lmx-inspect", "lmx-to-gltf", "lmx-render" })
        {
            Assert.Contains(commands, c => c.StartsWith($"build/tools/{tool}/{tool} ", StringComparison.Ordinal));
        }
        Assert.Contains(commands, c => c.StartsWith("cmake --install ", StringComparison.Ordinal));

        foreach (string command in commands)
        {
            Run(clone, "bash", "-c", command.Replace("PREFIX", prefix, StringComparison.Ordinal));
        }

        // What the README says they make.
        Assert.True(File.Exists(Path.Combine(clone, SampleCommand.HouseFileName)));
        Assert.True(File.Exists(Path.Combine(clone, "duplex.lmx")));
        Assert.Equal("glTF"u8.ToArray(), File.ReadAllBytes(Path.Combine(clone, "sample-house.glb"))[..4]);
        Assert.Equal(3, Directory.GetFiles(Path.Combine(clone, "pictures"), "*.png").Length);
        Assert.True(File.Exists(Path.Combine(clone, "docs", "01-3D_View_South-West.png")));
        Assert.True(File.Exists(Path.Combine(prefix, "lib", "liblmxexporter.so.1.0.0")));
        Assert.True(File.Exists(Path.Combine(prefix, "lib", "cmake", "lmxexporter", "lmxexporter-config.cmake")));
    }

    private static void Run(string workingDirectory, string program, params string[] args)
    {
        var start = new ProcessStartInfo(program)
        {
            WorkingDirectory = workingDirectory,
            RedirectStandardOutput = true,
            RedirectStandardError = true,
            UseShellExecute = false,
        };
        foreach (string arg in args)
        {
            start.ArgumentList.Add(arg);
        }
        // A new user's shell: no build folder named for the checkout's own build, nothing of the
        // test run's MSBuild or test host.
        foreach (string name in start.Environment.Keys.ToArray())
        {
            if (name.StartsWith("LMX_", StringComparison.Ordinal) && name != "LMX_JOBS" ||
                name.StartsWith("MSBUILD", StringComparison.OrdinalIgnoreCase) || name.StartsWith("VSTEST", StringComparison.Ordinal))
            {
                start.Environment.Remove(name);
            }
        }

        using Process process = Process.Start(start)!;
        Task<string> output = process.StandardOutput.ReadToEndAsync();
        Task<string> error = process.StandardError.ReadToEndAsync();
        if (!process.WaitForExit(CommandLimit))
        {
            process.Kill(entireProcessTree: true);
            throw new TimeoutException($"'{program} {string.Join(' ', args)}' did not finish in {CommandLimit}");
        }
        Assert.True(process.ExitCode == 0,
            $"'{program} {string.Join(' ', args)}' in {workingDirectory} failed (exit {process.ExitCode})\n--- stdout\n{output.Result}\n--- stderr\n{error.Result}");
    }
}
