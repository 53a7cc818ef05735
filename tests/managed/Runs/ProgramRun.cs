using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.IO;
using System.Linq;
using System.Text;
using System.Threading.Tasks;

namespace LmxTesting;

/// <summary>
/// One run of a program in a process of its own: its exit status and its output (standard output
/// and standard error together, as they came), killed with its children once its time is up.
/// </summary>
public sealed record ProgramRun(string Command, int ExitCode, bool TimedOut, string Output)
{
    /// <summary>The status a killed run reports, as timeout(1) does (which kills the Wine runs).</summary>
    public const int KilledStatus = 124;

    public bool Succeeded => ExitCode == 0 && !TimedOut;

    /// <summary>
    /// Runs <paramref name="program"/> with <paramref name="arguments"/> in <paramref name="folder"/>
    /// (the current folder unless given). <paramref name="environment"/> sets variables (a null value
    /// removes one). Standard input is empty.
    /// </summary>
    public static ProgramRun Start(string program, IEnumerable<string> arguments, TimeSpan limit,
        string? folder = null, IReadOnlyDictionary<string, string?>? environment = null)
    {
        var start = new ProcessStartInfo(program)
        {
            WorkingDirectory = folder ?? Environment.CurrentDirectory,
            RedirectStandardInput = true,
            RedirectStandardOutput = true,
            RedirectStandardError = true,
            UseShellExecute = false,
        };
        foreach (string argument in arguments)
        {
            start.ArgumentList.Add(argument);
        }
        foreach (var (name, value) in environment ?? new Dictionary<string, string?>())
        {
            if (value is null)
            {
                start.Environment.Remove(name);
            }
            else
            {
                start.Environment[name] = value;
            }
        }
        string command = string.Join(' ', start.ArgumentList.Prepend(program).Select(Quoted));

        var output = new StringBuilder();
        using Process process = Process.Start(start) ?? throw new InvalidOperationException($"could not start {command}");
        process.StandardInput.Close();
        Task[] readers = [Copy(process.StandardOutput, output), Copy(process.StandardError, output)];
        bool exited = process.WaitForExit(limit);
        if (!exited)
        {
            process.Kill(entireProcessTree: true);
            process.WaitForExit();
        }
        // What a program leaves running (Wine's services) may hold its output open: what came in a
        // few seconds is all there is.
        Task.WaitAll(readers, TimeSpan.FromSeconds(5));
        lock (output)
        {
            return new ProgramRun(command, exited ? process.ExitCode : KilledStatus, !exited, output.ToString());
        }
    }

    /// <summary>The run as a failure message says it: the command, how it ended, the end of its output.</summary>
    public override string ToString()
    {
        string[] lines = Output.TrimEnd().Split('\n');
        string tail = string.Join('\n', lines.Skip(Math.Max(0, lines.Length - 40)).Select(l => "  | " + l));
        string ended = TimedOut || ExitCode == KilledStatus ? "killed: out of time" : $"exit {ExitCode}";
        return $"{Command} ({ended}); the end of its output:\n{tail}";
    }

    private static async Task Copy(StreamReader from, StringBuilder to)
    {
        var buffer = new char[4096];
        int read;
        while ((read = await from.ReadAsync(buffer, 0, buffer.Length).ConfigureAwait(false)) > 0)
        {
            lock (to)
            {
                to.Append(buffer, 0, read);
            }
        }
    }

    private static string Quoted(string word) =>
        word.Length > 0 && word.All(c => char.IsLetterOrDigit(c) || "-_./:=,+@%".Contains(c)) ? word : $"'{word.Replace("'", "'\\''")}'";
}
