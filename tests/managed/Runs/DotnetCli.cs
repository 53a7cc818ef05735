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
        ProgramRun run = ProgramRun.Start(Host, arguments, limit, Checkout.Root, Environment);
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
    /// own: each run starts without them, and quiet.
    /// </summary>
    private static readonly IReadOnlyDictionary<string, string?> Environment =
        System.Environment.GetEnvironmentVariables().Keys.Cast<string>()
            .Where(name => name.StartsWith("MSBuild", StringComparison.OrdinalIgnoreCase))
            .Select(name => KeyValuePair.Create(name, (string?)null))
            .Concat([
                KeyValuePair.Create("DOTNET_CLI_TELEMETRY_OPTOUT", (string?)"1"),
                KeyValuePair.Create("DOTNET_NOLOGO", (string?)"1"),
                KeyValuePair.Create("DOTNET_SKIP_FIRST_TIME_EXPERIENCE", (string?)"1"),
            ])
            .ToDictionary(p => p.Key, p => p.Value);
}
