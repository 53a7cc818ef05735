using System.Text.Json;
using LmxExporterMgd;

namespace LmxExporter.Tests;

/// <summary>A sun setting at its own time of day; the four-argument form stays at 12:00.</summary>
public class HeliodonTests
{
    [Fact]
    public void EachSunSettingKeepsItsTimeOfDay()
    {
        using var folder = new TemporaryFolder();
        string target = folder["suns.lmx"];
        using (var exporter = new MgdLmxExporter())
        {
            Assert.Equal(0, exporter.AddHeliodon("Morning", 0.8, 0.2, 1, 7, 45));
            Assert.Equal(1, exporter.AddHeliodon("Noon", 0.8, 0.2, 1));
            Assert.Equal(2, exporter.AddHeliodon("Midnight", 0.8, 0.2, 1, 0, 0));
            Assert.Equal(3, exporter.AddHeliodon("Late", -0.8, -0.2, -5.5, 23, 59));
            exporter.AddTriangle(0, 0, 0, 1, 0, 0, 0, 1, 0, -1);
            Assert.True(exporter.Export(target));
        }

        JsonElement[] heliodons = DocumentJson.Read(target, summary: true).GetProperty("heliodons").EnumerateArray().ToArray();
        var times = heliodons.Select(h => (h.GetProperty("name").GetString(), h.GetProperty("hour").GetInt32(), h.GetProperty("minute").GetInt32()));
        // The document's own heliodon stays first where there are two or more.
        Assert.Equal(new (string?, int, int)[] { ("Default", 12, 0), ("Morning", 7, 45), ("Noon", 12, 0), ("Midnight", 0, 0), ("Late", 23, 59) }, times);
        // Whole minutes, truncated toward zero: -0.8 rad is -2750.2 minutes of arc, -5.5 h -330 minutes.
        Assert.Equal(-2750, heliodons[4].GetProperty("latitude").GetInt32());
        Assert.Equal(-330, heliodons[4].GetProperty("timeZone").GetInt32());
    }

    [Theory]
    [InlineData(-1, 0, "hour")]
    [InlineData(24, 0, "hour")]
    [InlineData(int.MinValue, 0, "hour")]
    [InlineData(12, -1, "minute")]
    [InlineData(12, 60, "minute")]
    [InlineData(12, int.MaxValue, "minute")]
    public void ATimeOutsideTheDayThrowsAndCollectsNothing(int hour, int minute, string parameter)
    {
        using var exporter = new MgdLmxExporter();
        var thrown = Assert.Throws<ArgumentOutOfRangeException>(() => exporter.AddHeliodon("Sun", 0.8, 0.2, 1, hour, minute));
        Assert.Equal(parameter, thrown.ParamName);
        Assert.Equal(0, exporter.AddHeliodon("Sun", 0.8, 0.2, 1, 23, 59));
    }
}
