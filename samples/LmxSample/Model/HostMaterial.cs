namespace LmxSample.Model;

/// <summary>A material as the host sends it: colour and transparency as fractions from 0 to 1.</summary>
public sealed record HostMaterial(string Name, double Red, double Green, double Blue, double Transparency);
