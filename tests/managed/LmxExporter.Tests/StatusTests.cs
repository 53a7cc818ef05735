using System.Globalization;
using System.Reflection;
using System.Text.RegularExpressions;
using LmxExporterMgd;

namespace LmxExporter.Tests;

/// <summary>The managed statuses are the native header's, name for name and value for value.</summary>
public class StatusTests
{
    [Fact]
    public void EveryFailureStatusOfTheHeaderIsALmxNativeStatusOfTheSameValue()
    {
        // The header is built into this assembly (see the project file), so the check runs wherever the tests do.
        using Stream stream = Assembly.GetExecutingAssembly().GetManifestResourceStream("lmxexporter.h")!;
        string header = new StreamReader(stream).ReadToEnd();
        Match block = Regex.Match(header, @"typedef enum lmx_status \{(.*?)\} lmx_status;", RegexOptions.Singleline);
        Assert.True(block.Success, "no lmx_status enum in the header");

        var native = new Dictionary<string, int>();
        foreach (Match m in Regex.Matches(block.Groups[1].Value, @"LMX_STATUS_([A-Z_]+)\s*=\s*(\d+)"))
        {
            native.Add(ManagedName(m.Groups[1].Value), int.Parse(m.Groups[2].Value, CultureInfo.InvariantCulture));
        }
        Assert.Equal(0, native["Ok"]);
        native.Remove("Ok");  // success raises nothing, so it has no managed status

        Dictionary<string, int> managed = Enum.GetValues(typeof(LmxNativeStatus)).Cast<LmxNativeStatus>()
            .ToDictionary(s => s.ToString(), s => (int)s);
        Assert.Equal(native.OrderBy(p => p.Key), managed.OrderBy(p => p.Key));
    }

    /// <summary>RUNTIME_ERROR becomes RuntimeError.</summary>
    private static string ManagedName(string native) => string.Concat(native.Split('_')
        .Select(word => word[0] + word.Substring(1).ToLowerInvariant()));
}
