namespace LmxSample.Model;

/// <summary>The axis-aligned box around a model's vertices, in feet.</summary>
public readonly record struct HostBounds(HostVector Min, HostVector Max)
{
    public HostVector Center => (Min + Max) * 0.5;

    public HostVector Size => Max - Min;

    /// <summary>The box around <paramref name="points"/>; the zero box when there are none.</summary>
    public static HostBounds Of(IEnumerable<HostVector> points)
    {
        bool any = false;
        double minX = 0, minY = 0, minZ = 0, maxX = 0, maxY = 0, maxZ = 0;
        foreach (HostVector p in points)
        {
            if (!any)
            {
                (minX, minY, minZ, maxX, maxY, maxZ) = (p.X, p.Y, p.Z, p.X, p.Y, p.Z);
                any = true;
                continue;
            }
            minX = Math.Min(minX, p.X);
            minY = Math.Min(minY, p.Y);
            minZ = Math.Min(minZ, p.Z);
            maxX = Math.Max(maxX, p.X);
            maxY = Math.Max(maxY, p.Y);
            maxZ = Math.Max(maxZ, p.Z);
        }
        return new HostBounds(new HostVector(minX, minY, minZ), new HostVector(maxX, maxY, maxZ));
    }
}
