using System.Text.RegularExpressions;

namespace Package.Tests;

/// <summary>Packing is clean: dotnet pack made both packages and warned of nothing.</summary>
public class PackLogTests
{
    // MSBuild's form of a warning: "origin: warning CODE: text", the code and the origin optional.
    private static readonly Regex Warning = new(@"(^|[\s:])warning(\s+[A-Za-z]+\d+)?\s*:", RegexOptions.IgnoreCase);

    [Fact]
    public void PackingMadeBothPackagesWithoutAWarning()
    {
        string[] lines = File.ReadAllLines(PackedFolder.PackLog);
        Assert.Contains(lines, l => l.Contains($"Successfully created package '{PackedFolder.Package}'", StringComparison.Ordinal));
        Assert.Contains(lines, l => l.Contains($"Successfully created package '{PackedFolder.SymbolsPackage}'", StringComparison.Ordinal));
        Assert.DoesNotContain(lines, l => Warning.IsMatch(l));
    }
}
