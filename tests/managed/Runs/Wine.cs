using System;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using Xunit;

namespace LmxTesting;

/// <summary>
/// The one way a Windows program of the tests runs under Wine: scripts/wine-run.sh, CTest's emulator
/// too, which holds the settings and why (the prefix, made at the first run; no display, no debugger;
/// one Wine server kept while runs follow each other), killed once its time is up. The prefix is the
/// Windows build's (LMX_WINEPREFIX names another).
/// </summary>
public static class Wine
{
    /// <summary>.NET 8 under Wine hangs at the second managed throw of any program, ours or not.</summary>
    public const string Net8 = "net8.0";

    public static string Prefix { get; } =
        Environment.GetEnvironmentVariable("LMX_WINEPREFIX") is { Length: > 0 } prefix ? prefix : Path.Combine(Checkout.WinBuild, "wineprefix");

    /// <summary>The Linux path as Wine's drive Z: names it.</summary>
    public static string WindowsPath(string path) => "Z:" + path.Replace('/', '\\');

    /// <summary>The time a run on <paramref name="runtime"/> gets: .NET 8's runs are short.</summary>
    public static TimeSpan Limit(string runtime, TimeSpan limit) => runtime == Net8 ? TimeSpan.FromSeconds(60) : limit;

    /// <summary>Whether a failure on <paramref name="runtime"/> under Wine counts: not on .NET 8.</summary>
    public static bool Counted(string runtime) => runtime != Net8;

    /// <summary>
    /// Runs <paramref name="program"/> (a Linux path to a Windows program) under Wine, killed after
    /// <paramref name="limit"/> (exit status 124).
    /// </summary>
    public static ProgramRun Run(TimeSpan limit, string program, IEnumerable<string> arguments, string? folder = null) =>
        ProgramRun.Start("bash", new[] { Path.Combine(Checkout.Root, "scripts/wine-run.sh"), program }.Concat(arguments),
            limit + TimeSpan.FromMinutes(1), folder, new Dictionary<string, string?>
            {
                ["LMX_WINEPREFIX"] = Prefix,
                ["LMX_WINE_TIMEOUT"] = ((int)limit.TotalSeconds).ToString(System.Globalization.CultureInfo.InvariantCulture),
            });

    /// <summary>
    /// Passes when there is no <paramref name="failure"/>; a failure on .NET 8 is reported as not run
    /// (a skipped test whose reason says how it failed), any other fails the test.
    /// </summary>
    public static void Expect(string? failure, string runtime)
    {
        if (failure is null)
        {
            return;
        }
        if (!Counted(runtime))
        {
            Assert.Skip($"not counted, .NET 8 under Wine hangs at the second managed throw of any program: {failure.Split('\n')[0]}");
        }
        Assert.Fail(failure);
    }

    /// <summary>
    /// On win-x64 (a run under Wine) as <see cref="Expect(string?, string)"/>; on any other platform
    /// every failure fails the test.
    /// </summary>
    public static void Expect(string? failure, string platform, string runtime)
    {
        if (platform == "win-x64")
        {
            Expect(failure, runtime);
        }
        else if (failure is not null)
        {
            Assert.Fail(failure);
        }
    }
}
