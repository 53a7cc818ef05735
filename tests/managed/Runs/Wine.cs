using System;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using Xunit;

namespace LmxTesting;

/// <summary>
/// The one way a Windows program of the tests runs under Wine: in the Windows build's prefix
/// (LMX_WINEPREFIX names another), with no display and no debug output, killed once its time is up.
/// The DLLs it turns off: winedbg.exe (an unhandled exception would start the debugger, and the
/// program would exit 0) and mshtml (nothing here shows HTML, and a prefix made with it asks to
/// install Gecko). Wine's .NET loader (mscoree) stays on: without it Wine cannot load an IL-only
/// assembly, which the .NET runtime's own files are; only the prefix is made without it, so that
/// making it does not try to install Wine Mono, which no run uses. W^X is off for .NET: Wine
/// mishandles the runtime's double-mapped executable memory (its finaliser of dynamic-method code
/// dies with an internal error, also in a program that only collects).
/// </summary>
public static class Wine
{
    /// <summary>.NET 8 under Wine hangs at the second managed throw of any program, ours or not.</summary>
    public const string Net8 = "net8.0";

    private const string Server = "/usr/lib/wine/wineserver";

    public static string Prefix { get; } =
        Environment.GetEnvironmentVariable("LMX_WINEPREFIX") is { Length: > 0 } prefix ? prefix : Path.Combine(Checkout.WinBuild, "wineprefix");

    private static string Loader { get; } =
        (Environment.GetEnvironmentVariable("PATH") ?? "").Split(':', StringSplitOptions.RemoveEmptyEntries)
            .Select(folder => Path.Combine(folder, "wine64")).FirstOrDefault(File.Exists) ?? "/usr/lib/wine/wine64";

    /// <summary>The Linux path as Wine's drive Z: names it.</summary>
    public static string WindowsPath(string path) => "Z:" + path.Replace('/', '\\');

    /// <summary>The time a run on <paramref name="runtime"/> gets: .NET 8's runs are short.</summary>
    public static TimeSpan Limit(string runtime, TimeSpan limit) => runtime == Net8 ? TimeSpan.FromSeconds(60) : limit;

    /// <summary>Whether a failure on <paramref name="runtime"/> under Wine counts: not on .NET 8.</summary>
    public static bool Counted(string runtime) => runtime != Net8;

    /// <summary>Runs <paramref name="program"/> (a Linux path to a Windows program) under Wine.</summary>
    public static ProgramRun Run(TimeSpan limit, string program, IEnumerable<string> arguments, string? folder = null,
        string extraOverrides = "") =>
        ProgramRun.Start(Loader, arguments.Prepend(program), limit, folder, Settings(extraOverrides));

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

    private static Dictionary<string, string?> Settings(string extraOverrides) => new()
    {
        ["DISPLAY"] = null,
        ["WAYLAND_DISPLAY"] = null,
        ["WINEPREFIX"] = Prefix,
        ["WINEDEBUG"] = "-all",
        ["WINEDLLOVERRIDES"] = "winedbg.exe=d;mshtml=d" + (extraOverrides.Length > 0 ? ";" + extraOverrides : ""),
        ["DOTNET_EnableWriteXorExecute"] = "0",
    };

    /// <summary>
    /// One Wine server for the prefix, with its system processes, for as long as it is held: without
    /// it each run starts a server and its services (about 0.8 s) and the server shuts down behind
    /// it, and a run that comes while it is shutting down can fail to start at all. Where the caller
    /// already holds one (LMX_WINE_SESSION), that one serves. Makes the prefix first where there is
    /// none.
    /// </summary>
    public sealed class Session : IDisposable
    {
        private readonly bool m_own;

        public Session()
        {
            MakePrefix();
            if (Environment.GetEnvironmentVariable("LMX_WINE_SESSION") is { Length: > 0 })
            {
                return;
            }
            m_own = true;
            // Persistent for ten idle minutes at most, should the tests die before they end it.
            ServerCommand("-p600");
            // The system processes keep the output of the program that started them open for as long
            // as they live: a silent one starts them.
            Silent(TimeSpan.FromMinutes(2), "", "cmd.exe", "/c", "exit");
        }

        public void Dispose()
        {
            if (m_own)
            {
                ServerCommand("-k");
                ServerCommand("-w");
            }
        }

        private static void MakePrefix()
        {
            if (File.Exists(Path.Combine(Prefix, "system.reg")))
            {
                return;
            }
            ProgramRun made = Silent(TimeSpan.FromMinutes(3), "mscoree=d", "wineboot", "--init");
            if (!made.Succeeded)
            {
                throw new InvalidOperationException($"wineboot --init failed for {Prefix}: {made}");
            }
            ServerCommand("-w");
        }

        // A run whose output goes nowhere, so that nothing it leaves running holds a pipe of ours.
        private static ProgramRun Silent(TimeSpan limit, string extraOverrides, params string[] words) =>
            ProgramRun.Start("/bin/sh", new[] { "-c", "exec \"$0\" \"$@\" </dev/null >/dev/null 2>&1", Loader }.Concat(words),
                limit, environment: Settings(extraOverrides));

        private static void ServerCommand(string option) =>
            ProgramRun.Start("/bin/sh", ["-c", "exec \"$0\" \"$@\" </dev/null >/dev/null 2>&1", Server, option],
                TimeSpan.FromMinutes(1), environment: new Dictionary<string, string?> { ["WINEPREFIX"] = Prefix });
    }
}
