using LmxSample.Model;

namespace LmxSample.House;

/// <summary>
/// A straight wall with rectangular openings, as one mesh: its face is cut into a grid along the
/// openings' edges, the cells outside every opening are kept, and each kept cell's open edges get a
/// side face through the wall's thickness (the ends, the top, the foot and the openings' reveals).
/// </summary>
public sealed class WallBuilder
{
    private readonly HostVector m_origin;
    private readonly HostVector m_along;
    private readonly HostVector m_across;
    private readonly double m_thickness;
    // (along X, across Y, up) is right-handed, (along Y, across X, up) left-handed: the quads'
    // corner order below faces out of the wall in the left-handed frame.
    private readonly bool m_reverse;

    /// <param name="origin">The wall's foot at its start, on one face.</param>
    /// <param name="alongX">True: the wall runs along +X and is thick along +Y; false: along +Y, thick along +X.</param>
    /// <param name="thickness">The wall's thickness in feet.</param>
    public WallBuilder(HostVector origin, bool alongX, double thickness)
    {
        m_origin = origin;
        m_along = alongX ? new HostVector(1, 0, 0) : new HostVector(0, 1, 0);
        m_across = alongX ? new HostVector(0, 1, 0) : new HostVector(1, 0, 0);
        m_thickness = thickness;
        m_reverse = alongX;
    }

    public HostMesh Build(string name, int materialIndex, double length, double height, IReadOnlyList<WallOpening> openings)
    {
        double[] us = Cuts(0, length, openings.SelectMany(o => new[] { o.Start, o.End }));
        double[] vs = Cuts(0, height, openings.SelectMany(o => new[] { o.Bottom, o.Top }));
        bool Solid(int i, int j) =>
            i >= 0 && j >= 0 && i < us.Length - 1 && j < vs.Length - 1 &&
            !openings.Any(o => o.Contains((us[i] + us[i + 1]) / 2, (vs[j] + vs[j + 1]) / 2));

        var mesh = new MeshBuilder();
        void Quad(HostVector a, HostVector b, HostVector c, HostVector d)
        {
            if (m_reverse)
            {
                mesh.AddQuad(d, c, b, a);
            }
            else
            {
                mesh.AddQuad(a, b, c, d);
            }
        }

        for (int i = 0; i < us.Length - 1; i++)
        {
            for (int j = 0; j < vs.Length - 1; j++)
            {
                if (!Solid(i, j))
                {
                    continue;
                }
                double u0 = us[i], u1 = us[i + 1], v0 = vs[j], v1 = vs[j + 1];
                Quad(At(u0, 0, v0), At(u0, 0, v1), At(u1, 0, v1), At(u1, 0, v0));
                Quad(At(u0, 1, v0), At(u1, 1, v0), At(u1, 1, v1), At(u0, 1, v1));
                if (!Solid(i - 1, j)) Quad(At(u0, 0, v0), At(u0, 1, v0), At(u0, 1, v1), At(u0, 0, v1));
                if (!Solid(i + 1, j)) Quad(At(u1, 0, v0), At(u1, 0, v1), At(u1, 1, v1), At(u1, 1, v0));
                if (!Solid(i, j - 1)) Quad(At(u0, 0, v0), At(u1, 0, v0), At(u1, 1, v0), At(u0, 1, v0));
                if (!Solid(i, j + 1)) Quad(At(u0, 0, v1), At(u0, 1, v1), At(u1, 1, v1), At(u1, 0, v1));
            }
        }
        return mesh.ToMesh(name, materialIndex);
    }

    /// <summary>A point of the wall: <paramref name="along"/> its length, at a fraction of its thickness, at a height.</summary>
    public HostVector At(double along, double thicknessFraction, double height) =>
        m_origin + m_along * along + m_across * (thicknessFraction * m_thickness) + HostVector.UnitZ * height;

    private static double[] Cuts(double from, double to, IEnumerable<double> inner) =>
        inner.Where(c => c > from && c < to).Append(from).Append(to).Distinct().Order().ToArray();
}
