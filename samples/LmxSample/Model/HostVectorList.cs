using System.Collections;

namespace LmxSample.Model;

/// <summary>Flat coordinates (x, y, z per point) seen as a list of points, without a copy.</summary>
public sealed class HostVectorList : IReadOnlyList<HostVector>
{
    private readonly double[] m_coordinates;

    public HostVectorList(double[] coordinates)
    {
        m_coordinates = coordinates;
    }

    public int Count => m_coordinates.Length / 3;

    public HostVector this[int index] =>
        (uint)index < (uint)Count
            ? new HostVector(m_coordinates[3 * index], m_coordinates[3 * index + 1], m_coordinates[3 * index + 2])
            : throw new ArgumentOutOfRangeException(nameof(index));

    public IEnumerator<HostVector> GetEnumerator()
    {
        for (int i = 0; i < Count; i++)
        {
            yield return this[i];
        }
    }

    IEnumerator IEnumerable.GetEnumerator() => GetEnumerator();

    /// <summary>The points' coordinates, x, y, z of each.</summary>
    public static double[] Flatten(IReadOnlyList<HostVector> points)
    {
        var coordinates = new double[3 * points.Count];
        for (int i = 0; i < points.Count; i++)
        {
            points[i].CopyTo(coordinates, 3 * i);
        }
        return coordinates;
    }
}
