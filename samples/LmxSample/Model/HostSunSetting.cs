namespace LmxSample.Model;

/// <summary>A sun setting as the host sends it: latitude and longitude in radians, time zone in hours.</summary>
public sealed record HostSunSetting(string Name, double Latitude, double Longitude, double TimeZone);
