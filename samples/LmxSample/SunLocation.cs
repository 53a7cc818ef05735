using LmxSample.Model;

namespace LmxSample;

/// <summary>Where the sun shines from, as the user gives it: degrees and hours.</summary>
public sealed record SunLocation(double LatitudeDegrees, double LongitudeDegrees, double TimeZoneHours)
{
    /// <summary>Greenwich, on the prime meridian.</summary>
    public static SunLocation Default { get; } = new(51.4779, 0.0, 0.0);

    /// <summary>The sun setting the host sends: the angles in radians.</summary>
    public HostSunSetting ToSunSetting(string name) =>
        new(name, LatitudeDegrees * (Math.PI / 180.0), LongitudeDegrees * (Math.PI / 180.0), TimeZoneHours);

    /// <summary>The first value out of its range, as a message; null when all are fine.</summary>
    public string? Problem()
    {
        if (!double.IsFinite(LatitudeDegrees) || Math.Abs(LatitudeDegrees) > 90)
        {
            return $"latitude {LatitudeDegrees} is outside -90..90 degrees";
        }
        if (!double.IsFinite(LongitudeDegrees) || Math.Abs(LongitudeDegrees) > 180)
        {
            return $"longitude {LongitudeDegrees} is outside -180..180 degrees";
        }
        if (!double.IsFinite(TimeZoneHours) || TimeZoneHours < -12 || TimeZoneHours > 14)
        {
            return $"time zone {TimeZoneHours} is outside -12..14 hours";
        }
        return null;
    }
}
