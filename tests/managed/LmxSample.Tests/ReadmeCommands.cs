using System.Text.RegularExpressions;

namespace LmxSample.Tests;

/// <summary>
/// The commands the README gives a new user, read from the README itself in the order it gives them:
/// the main command and the sample's runs, the tools' examples (the README's indented command lines
/// that start the sample or a tool of build/tools/), and the install of the libraries.
/// </summary>
public static partial class ReadmeCommands
{
    public const string MainCommand = "bash scripts/run-sample.sh";

    // Not a user's first steps: the whole test command, the benchmarks, the Windows build.
    private static readonly string[] Starts = [MainCommand, "build/tools/"];

    /// <summary>The command lines, each as the README gives it (a comment after it included).</summary>
    public static IReadOnlyList<string> Of(string readme)
    {
        var commands = new List<string>();
        bool fenced = false, blankBefore = true;
        foreach (string line in readme.Split('\n').Select(l => l.TrimEnd('\r')))
        {
            if (line.StartsWith("```", StringComparison.Ordinal))
            {
                fenced = !fenced;
            }
            // An indented code block: four spaces, after a blank line or another line of the block.
            else if (!fenced && line.StartsWith("    ", StringComparison.Ordinal) && blankBefore)
            {
                string command = line.Trim();
                if (Starts.Any(s => command == s || command.StartsWith(s + (s.EndsWith('/') ? "" : " "), StringComparison.Ordinal)))
                {
                    commands.Add(command);
                }
                continue;
            }
            blankBefore = line.Length == 0;
        }
        // The install is an inline command in the text.
        commands.AddRange(InstallCommand().Matches(readme).Select(m => m.Groups[1].Value));
        return commands;
    }

    [GeneratedRegex("`(cmake --install build --prefix PREFIX)`")]
    private static partial Regex InstallCommand();
}
