namespace LmxSample.Model;

/// <summary>A free triangle; <see cref="MaterialIndex"/> is a position in <see cref="HostModel.Materials"/>, or -1.</summary>
public readonly record struct HostTriangle(HostVector A, HostVector B, HostVector C, int MaterialIndex);
