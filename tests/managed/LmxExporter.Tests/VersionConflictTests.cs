using System.Reflection;
using LmxExporterMgd;

namespace LmxExporter.Tests;

/// <summary>
/// Which requests the default context's handler explains (its text is the plug-in host's row): one
/// for another version of ours, and no other (our version, another product's assembly of our name,
/// another assembly), which the context's other handlers may resolve.
/// </summary>
public class VersionConflictTests
{
    private static readonly MethodInfo Conflicts = typeof(MgdLmxExporter).Assembly
        .GetType("LmxExporterMgd.OneVersionPerLoadContext", throwOnError: true)!
        .GetMethod("Conflicts", BindingFlags.NonPublic | BindingFlags.Static)!;

    [Theory]
    [InlineData("LmxExporter", "next", "ours", true)]
    [InlineData("lmxexporter", "next", "ours", true)]
    [InlineData("LmxExporter", "same", "ours", false)]
    [InlineData("LmxExporter", "next", "another product's", false)]
    [InlineData("LmxExporter", "next", "none", false)]
    [InlineData("LmxExporter", "none", "ours", false)]
    [InlineData("LmxExporter.Extra", "next", "ours", false)]
    public void OnlyAnotherVersionOfOursIsExplained(string name, string version, string key, bool explained)
    {
        AssemblyName self = typeof(MgdLmxExporter).Assembly.GetName();
        Version own = self.Version!;
        var requested = new AssemblyName(name)
        {
            Version = version switch
            {
                "same" => own,
                "next" => new Version(own.Major, own.Minor, own.Build, own.Revision + 1),
                _ => null,
            },
        };
        byte[] ours = self.GetPublicKeyToken()!;
        Assert.NotEmpty(ours);
        requested.SetPublicKeyToken(key switch
        {
            "ours" => ours,
            "another product's" => ours.Select(b => (byte)~b).ToArray(),
            _ => null,
        });
        Assert.Equal(explained, (bool)Conflicts.Invoke(null, new object[] { requested })!);
    }
}
