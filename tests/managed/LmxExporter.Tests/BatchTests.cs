using LmxExporterMgd;

namespace LmxExporter.Tests;

/// <summary>
/// The batch calls give what the per-call sequence gives: the same document, identifiers aside, and
/// the same IsEmpty, for meshes of every kind; a batch inside an open mesh collects nothing.
/// </summary>
public class BatchTests
{
    private const int Stone = 0;

    public sealed record Mesh(double[] Vertices, uint[] Triangles, int Material);

    private static readonly Dictionary<string, Mesh> Table = MakeTable();

    public static TheoryData<string> Meshes => new(Table.Keys);

    private static Dictionary<string, Mesh> MakeTable()
    {
        double[] grid = Grid(48, 40, out uint[] gridTriangles);
        return new Dictionary<string, Mesh>
        {
            ["ordinary"] = new(new double[] { 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0 }, new uint[] { 0, 1, 2, 0, 2, 3 }, Stone),
            ["empty"] = new(Array.Empty<double>(), Array.Empty<uint>(), Stone),
            ["vertices without triangles"] = new(new double[] { 5, 5, 5, 6, 5, 5, 6, 6, 5 }, Array.Empty<uint>(), Stone),
            ["out-of-range and repeated indices"] = new(new double[] { 0, 0, 2, 1, 0, 2, 1, 1, 2 },
                new uint[] { 0, 1, 2, 0, 1, 3, 1, 1, 2, uint.MaxValue, 0, 1, 2, 2, 2 }, Stone),
            ["NaN, -0.0 and infinities"] = new(new double[]
                {
                    double.NaN, 0, 0, -0.0, 0, 0, 0.0, -0.0, 0, double.PositiveInfinity, 1, double.NegativeInfinity,
                    0, 0, 0, double.NaN, double.NaN, double.NaN,
                },
                new uint[] { 0, 1, 2, 1, 2, 3, 4, 1, 2, 5, 5, 4 }, Stone),
            ["material -1"] = new(new double[] { 0, 0, 3, 1, 0, 3, 1, 1, 3 }, new uint[] { 0, 1, 2 }, -1),
            ["a grid of shared corners"] = new(grid, gridTriangles, Stone),
        };
    }

    [Theory]
    [MemberData(nameof(Meshes))]
    public void AddMeshGivesThePerCallDocument(string name)
    {
        Mesh mesh = Table[name];
        using var folder = new TemporaryFolder();
        var results = new List<(string Way, byte[] Document, bool Empty)>
        {
            Collect(folder, "per call", mesh, e =>
            {
                e.BeginMesh();
                for (int i = 0; i < mesh.Vertices.Length; i += 3)
                {
                    e.AddMeshVertex(mesh.Vertices[i], mesh.Vertices[i + 1], mesh.Vertices[i + 2]);
                }
                for (int i = 0; i < mesh.Triangles.Length; i += 3)
                {
                    e.AddMeshTriangle(mesh.Triangles[i], mesh.Triangles[i + 1], mesh.Triangles[i + 2], mesh.Material);
                }
                e.EndMesh();
            }),
            Collect(folder, "arrays", mesh, e => e.AddMesh(mesh.Vertices, mesh.Triangles, mesh.Material)),
            // Slices of larger buffers, as a host reuses them.
            Collect(folder, "spans", mesh, e => e.AddMesh(
                Padded(mesh.Vertices).AsSpan(7, mesh.Vertices.Length), Padded(mesh.Triangles).AsSpan(7, mesh.Triangles.Length), mesh.Material)),
        };
        AssertAllEqual(results);
    }

    [Theory]
    [MemberData(nameof(Meshes))]
    public void AddTrianglesGivesThePerCallDocument(string name)
    {
        Mesh mesh = Table[name];
        double[] corners = Corners(mesh);
        using var folder = new TemporaryFolder();
        var results = new List<(string Way, byte[] Document, bool Empty)>
        {
            Collect(folder, "per call", mesh, e =>
            {
                for (int c = 0; c < corners.Length; c += 9)
                {
                    e.AddTriangle(corners[c], corners[c + 1], corners[c + 2], corners[c + 3], corners[c + 4], corners[c + 5],
                        corners[c + 6], corners[c + 7], corners[c + 8], mesh.Material);
                }
            }),
            Collect(folder, "array", mesh, e => e.AddTriangles(corners, mesh.Material)),
            Collect(folder, "span", mesh, e => e.AddTriangles(Padded(corners).AsSpan(7, corners.Length), mesh.Material)),
        };
        AssertAllEqual(results);
    }

    [Fact]
    public void ABatchInsideAnOpenMeshThrowsAndCollectsNothing()
    {
        using var folder = new TemporaryFolder();
        double[] vertices = { 0, 0, 0, 1, 0, 0, 0, 1, 0 };
        void Open(MgdLmxExporter e)
        {
            e.BeginMesh();
            e.AddMeshVertex(0, 0, 1);
            e.AddMeshVertex(1, 0, 1);
            e.AddMeshVertex(0, 1, 1);
        }
        void Close(MgdLmxExporter e)
        {
            e.AddMeshTriangle(0, 1, 2, -1);
            e.EndMesh();
        }

        var plain = Collect(folder, "without the batches", null, e =>
        {
            Open(e);
            Close(e);
        });
        var refused = Collect(folder, "with refused batches", null, e =>
        {
            Open(e);
            var mesh = Assert.Throws<InvalidOperationException>(() => e.AddMesh(vertices, new uint[] { 0, 1, 2 }, -1));
            Assert.Contains("EndMesh", mesh.Message);
            Assert.Throws<InvalidOperationException>(() => e.AddTriangles(new double[9], -1));
            Assert.Throws<InvalidOperationException>(() => e.AddMesh(vertices.AsSpan(), new uint[] { 0, 1, 2 }, -1));
            Close(e);
            // Closed, the mesh's own positions still refer to it, and a batch goes in.
            e.AddMesh(vertices, new uint[] { 0, 1, 2 }, -1);
        });
        var accepted = Collect(folder, "with the batch after", null, e =>
        {
            Open(e);
            Close(e);
            e.AddMesh(vertices, new uint[] { 0, 1, 2 }, -1);
        });
        Assert.NotEqual(plain.Document, refused.Document);
        Assert.Equal(accepted.Document, refused.Document);
    }

    // A scene around the mesh: a material, a free triangle sharing a corner with most meshes, the
    // mesh, then a later mesh triangle (which refers to the mesh given last) and another free one.
    private static (string Way, byte[] Document, bool Empty) Collect(TemporaryFolder folder, string way, Mesh? mesh, Action<MgdLmxExporter> add)
    {
        string path = folder[$"{way}.lmx"];
        bool empty;
        using (var exporter = new MgdLmxExporter())
        {
            Assert.Equal(Stone, exporter.AddMaterial("Stone", 0.5, 0.5, 0.5, 0));
            exporter.AddTriangle(0, 0, 0, 1, 0, 0, 0, 0, 9, Stone);
            add(exporter);
            if (mesh != null)
            {
                exporter.AddMeshTriangle(0, 1, 2, mesh.Material);
                exporter.AddTriangle(1, 1, 0, 2, 2, 0, 1, 2, 0, -1);
            }
            empty = exporter.IsEmpty();
            Assert.True(exporter.Export(path));
        }
        return (way, MaskedDocument.Of(path), empty);
    }

    private static void AssertAllEqual(List<(string Way, byte[] Document, bool Empty)> results)
    {
        foreach (var (way, document, empty) in results.Skip(1))
        {
            Assert.True(results[0].Document.AsSpan().SequenceEqual(document),
                $"{way}: the document differs from the per-call one ({document.Length} against {results[0].Document.Length} bytes)");
            Assert.Equal(results[0].Empty, empty);
        }
    }

    // The mesh's triangles as nine coordinates each; a position that names no vertex becomes NaN
    // corners (AddTriangles has no positions to drop).
    private static double[] Corners(Mesh mesh)
    {
        var corners = new List<double>();
        for (int i = 0; i < mesh.Triangles.Length; i++)
        {
            long at = 3L * mesh.Triangles[i];
            for (int k = 0; k < 3; k++)
            {
                corners.Add(at + 2 < mesh.Vertices.Length ? mesh.Vertices[at + k] : double.NaN);
            }
        }
        return corners.ToArray();
    }

    private static T[] Padded<T>(T[] values)
    {
        var padded = new T[values.Length + 11];
        values.CopyTo(padded, 7);
        return padded;
    }

    // A grid of quads, each with corners of its own (as a host's facets come), so that most corners
    // merge with a neighbour's; the coordinates have fractional parts.
    private static double[] Grid(int columns, int rows, out uint[] triangles)
    {
        var vertices = new List<double>();
        var indices = new List<uint>();
        for (int j = 0; j < rows; j++)
        {
            for (int i = 0; i < columns; i++)
            {
                uint first = (uint)(vertices.Count / 3);
                foreach ((int di, int dj) in new[] { (0, 0), (1, 0), (1, 1), (0, 1) })
                {
                    vertices.Add(12.3 + (i + di) * 0.41);
                    vertices.Add(-7.9 + (j + dj) * 0.37);
                    vertices.Add(4.125 + 0.013 * (((i + di) * 7 + (j + dj) * 3) % 11));
                }
                indices.AddRange(new[] { first, first + 1, first + 2, first, first + 2, first + 3 });
            }
        }
        triangles = indices.ToArray();
        return vertices.ToArray();
    }
}
