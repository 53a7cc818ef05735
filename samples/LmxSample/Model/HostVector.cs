namespace LmxSample.Model;

/// <summary>A point or direction in host coordinates: feet, Z up.</summary>
public readonly record struct HostVector(double X, double Y, double Z)
{
    public static HostVector UnitZ => new(0, 0, 1);

    public static HostVector operator +(HostVector a, HostVector b) => new(a.X + b.X, a.Y + b.Y, a.Z + b.Z);

    public static HostVector operator -(HostVector a, HostVector b) => new(a.X - b.X, a.Y - b.Y, a.Z - b.Z);

    public static HostVector operator *(HostVector a, double s) => new(a.X * s, a.Y * s, a.Z * s);

    public double Length => Math.Sqrt(Dot(this, this));

    public static double Dot(HostVector a, HostVector b) => a.X * b.X + a.Y * b.Y + a.Z * b.Z;

    public static HostVector Cross(HostVector a, HostVector b) =>
        new(a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X);

    /// <summary>Writes x, y, z into <paramref name="coordinates"/> from <paramref name="offset"/> on.</summary>
    public void CopyTo(double[] coordinates, int offset)
    {
        (coordinates[offset], coordinates[offset + 1], coordinates[offset + 2]) = (X, Y, Z);
    }

    /// <summary>This direction at unit length; a zero vector stays zero.</summary>
    public HostVector Normalized()
    {
        double length = Length;
        return length > 0 ? this * (1.0 / length) : this;
    }
}
