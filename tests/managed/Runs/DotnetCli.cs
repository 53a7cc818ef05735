using System;
using System.Collections.Generic;
using System.Linq;

namespace LmxTesting;

/// <summary>The .NET CLI as the tests run it to build, pack and publish the programs they start.</summary>
public static class DotnetCli
{
    /// <summary>
    /// Runs dotnet with <paramref name="arguments"/> in the checkout; fails with the end of its output
    /// unless it succeeds.
    /// </summary>
    public static ProgramRun Run(params string[] arguments) => Run(arguments, TimeSpan.FromMinutes(10));

    public static ProgramRun Run(IEnumerable<string> arguments, TimeSpan limit)
    {
        ProgramRun run = ProgramRun.Start(Host, arguments, limit, Checkout.Root, Environment());
        if (!run.Succeeded)
        {
            throw new InvalidOperationException($"failed: {run}");
        }
        return run;
    }

    /// <summary>The dotnet that runs the tests.</summary>
    public static string Host { get; } =
        System.Environment.GetEnvironmentVariable("DOTNET_HOST_PATH") is { Length: > 0 } host ? host : "dotnet";

    /// <summary>
    /// The build that runs the tests sets MSBuild's own variables, which would steer a build of its
    /// own: a run of the CLI (or of a script that runs it) starts without them, and quiet, with the
    /// variables of <paramref name="more"/> beside.
    /// </summary>
    public static IReadOnlyDictionary<string, string?> Environment(Dictionary<string, string?>? more = null)
    {
        var variables = System.Environment.GetEnvironmentVariables().Keys.Cast<string>()
            .Where(name => name.StartsWith("MSBuild", StringComparison.OrdinalIgnoreCase))
            .ToDictionary(name => name, _ => (string?)null);
        variables["DOTNET_CLI_TELEMETRY_OPTOUT"] = "1";
        variables["DOTNET_NOLOGO"] = "1";
        variables["DOTNET_SKIP_FIRST_TIME_EXPERIENCE"] = "1";
        foreach (var (name, value) in more ?? [])
        {
            variables[name] = value;
        }
        return variables;
    }
}
