namespace PlugInHost.Tests;

/// <summary>
/// What each add-in's build output holds where the class looks for its native file: the net48 one
/// without a RuntimeIdentifier the win-x64 file in runtimes/win-x64/native (the package's build
/// targets), with one beside the assembly; the opt-out none; the net8.0 one both platforms' files in
/// runtimes/&lt;rid&gt;/native.
/// </summary>
public sealed class AddInOutputTests(PlugInHostSetUp setUp)
{
    // ADD-IN, WHAT IT MUST HOLD, WHAT IT MUST NOT; {dll}, {so}: the native files of its version.
    [Theory]
    [InlineData("net48", new[] { "LmxExporter.dll", "runtimes/win-x64/native/{dll}" }, new string[0])]
    [InlineData("net48-rid", new[] { "LmxExporter.dll", "{dll}" }, new[] { "runtimes" })]
    [InlineData("net48-no-copy", new string[0], new[] { "runtimes", "{dll}" })]
    [InlineData("net8", new[] { "LmxExporter.dll", "runtimes/win-x64/native/{dll}", "runtimes/linux-x64/native/{so}" }, new string[0])]
    [InlineData("next", new[] { "runtimes/win-x64/native/{dll}", "runtimes/linux-x64/native/{so}" }, new string[0])]
    [InlineData("netstandard", new[] { "LmxExporter.dll", "runtimes/win-x64/native/{dll}", "runtimes/linux-x64/native/{so}" }, new[] { "{dll}", "{so}" })]
    [InlineData("next-named", new[] { "LmxAddInNext.dll", "LmxExporter.dll", "runtimes/linux-x64/native/{so}" }, new[] { "LmxAddIn.dll" })]
    public void TheBuildOutputHoldsItsNativeFilesWhereTheClassLooks(string addIn, string[] present, string[] absent)
    {
        string version = addIn is "next" or "next-named" ? setUp.Next : setUp.Version;
        string Path(string file) => System.IO.Path.Combine(setUp.AddIn(addIn), file
            .Replace("{dll}", PlugInHostSetUp.NativeFile(version, "dll")).Replace("{so}", PlugInHostSetUp.NativeFile(version, "so")));
        Assert.All(present, file => Assert.True(File.Exists(Path(file)), $"the {addIn} add-in's build output lacks {file}"));
        Assert.All(absent, file => Assert.False(File.Exists(Path(file)) || Directory.Exists(Path(file)),
            $"the {addIn} add-in's build output holds {file}"));
    }

    // ADD-IN, WHETHER ITS BUILD WARNS THAT THE PACKAGE'S NATIVE FILES ARE FOR X64 PROCESSES ALONE.
    [Theory]
    [InlineData("net48-x86", true)]
    [InlineData("net48", false)]
    [InlineData("netstandard", false)]
    public void TheBuildWarnsOfAProcessorThatCannotLoadTheNativeFiles(string addIn, bool warns)
    {
        bool warned = setUp.BuildLog(addIn).Contains("warning LMX001", StringComparison.Ordinal);
        Assert.True(warned == warns, $"the {addIn} add-in's build {(warns ? "gave no" : "gave a")} warning LMX001:\n{setUp.BuildLog(addIn)}");
    }
}
