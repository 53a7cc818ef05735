using LmxSample.Model;

namespace LmxSample.House;

/// <summary>Gathers quads into one indexed mesh, sharing the vertices its faces have in common.</summary>
public sealed class MeshBuilder
{
    private readonly List<HostVector> m_vertices = [];
    private readonly List<uint> m_indices = [];
    private readonly Dictionary<HostVector, uint> m_indexByVertex = [];

    /// <summary>A quad with corners in order round its edge, as two triangles.</summary>
    public void AddQuad(HostVector a, HostVector b, HostVector c, HostVector d)
    {
        uint ia = IndexOf(a), ib = IndexOf(b), ic = IndexOf(c), id = IndexOf(d);
        m_indices.AddRange([ia, ib, ic, ia, ic, id]);
    }

    /// <summary>
    /// A six-sided solid from its bottom corners and the top corners above them, each four in order
    /// round their face.
    /// </summary>
    public void AddBlock(HostVector[] bottom, HostVector[] top)
    {
        AddQuad(bottom[3], bottom[2], bottom[1], bottom[0]);
        AddQuad(top[0], top[1], top[2], top[3]);
        for (int i = 0; i < 4; i++)
        {
            int j = (i + 1) % 4;
            AddQuad(bottom[i], bottom[j], top[j], top[i]);
        }
    }

    /// <summary>An axis-aligned box.</summary>
    public void AddBox(HostVector min, HostVector max)
    {
        AddBlock(
            [new(min.X, min.Y, min.Z), new(max.X, min.Y, min.Z), new(max.X, max.Y, min.Z), new(min.X, max.Y, min.Z)],
            [new(min.X, min.Y, max.Z), new(max.X, min.Y, max.Z), new(max.X, max.Y, max.Z), new(min.X, max.Y, max.Z)]);
    }

    public HostMesh ToMesh(string name, int materialIndex) => new(name, materialIndex, m_vertices.ToArray(), m_indices.ToArray());

    private uint IndexOf(HostVector v)
    {
        if (!m_indexByVertex.TryGetValue(v, out uint index))
        {
            index = (uint)m_vertices.Count;
            m_vertices.Add(v);
            m_indexByVertex.Add(v, index);
        }
        return index;
    }
}
