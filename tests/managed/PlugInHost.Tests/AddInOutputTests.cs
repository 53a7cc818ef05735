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
    public void TheBuildOutputHoldsItsNativeFilesWhereTheClassLooks(string addIn, string[] present, string[] absent)
    {
        string version = addIn == "next" ? setUp.Next : setUp.Version;
        string Path(string file) => System.IO.Path.Combine(setUp.AddIn(addIn), file
            .Replace("{dll}", PlugInHostSetUp.NativeFile(version, "dll")).Replace("{so}", PlugInHostSetUp.NativeFile(version, "so")));
        Assert.All(present, file => Assert.True(File.Exists(Path(file)), $"the {addIn} add-in's build output lacks {file}"));
        Assert.All(absent, file => Assert.False(File.Exists(Path(file)) || Directory.Exists(Path(file)),
            $"the {addIn} add-in's build output holds {file}"));
    }
}
