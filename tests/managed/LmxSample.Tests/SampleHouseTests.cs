using System.Text.Json;
using LmxSample.House;
using LmxSample.Model;

namespace LmxSample.Tests;

public class SampleHouseTests
{
    private static HostModel House() => SampleHouse.Build(SunLocation.Default.ToSunSetting("Sun"));

    [Fact]
    public void The_house_exports_and_reads_back()
    {
        using var folder = new TemporaryFolder();

        SampleRun run = SampleRun.Start(folder.Path);

        Assert.True(run.ExitCode == 0, run.ToString());
        Assert.Equal([SampleCommand.HouseFileName], folder.FileNames());
        Assert.Contains("Exported Sample house to sample-house.lmx", run.Output);
        Assert.Empty(run.Error);

        JsonElement document = DocumentJson.Summary(folder[SampleCommand.HouseFileName]);
        HostModel house = House();
        // Each part an object of its own, after the empty model object, its points merged within it.
        DocumentInstance[] instances = DocumentInstance.All(document);
        Assert.Equal((DocumentInstance.ModelObject, 0L), (instances[0].ObjectName, instances[0].PolygonCount));
        Assert.Equal(house.Elements.Select(e => (e.Name, e.Category, e.TriangleCount,
                (long)VertexKey.DistinctCount(e.Meshes.SelectMany(m => m.Vertices).Concat(e.FreeTriangles.SelectMany(t => new[] { t.A, t.B, t.C }))))),
            instances[1..].Select(i => (i.ObjectName, i.Layer, i.PolygonCount, i.PointCount)));
        Assert.Equal(["Revit", "Floors", "Walls", "Doors", "Roofs", "Windows"], DocumentInstance.Layers(document));

        Assert.Equal([.. house.Materials.Select(m => m.Name), "DEFAULT"], DocumentJson.MaterialNames(document));
        string[] transparent = DocumentJson.MaterialProperties(document)
            .Where(p => p.GetProperty("transparency").ValueKind != JsonValueKind.Null)
            .Select(p => p.GetProperty("name").GetString()!).ToArray();
        Assert.Equal(["Glass - Clear"], transparent);

        JsonElement camera = Assert.Single(document.GetProperty("cameras").EnumerateArray());
        Assert.Equal(("3D View: South-West", true, "Sun"),
            (camera.GetProperty("name").GetString(), camera.GetProperty("current").GetBoolean(), camera.GetProperty("heliodon").GetString()));
        Assert.Equal(["Level 1: Floor Plan", "South Elevation"],
            document.GetProperty("parallelViews").EnumerateArray().Select(v => v.GetProperty("name").GetString()));
        JsonElement sun = Assert.Single(document.GetProperty("heliodons").EnumerateArray());
        Assert.Equal("Sun", sun.GetProperty("name").GetString());
    }

    [Fact]
    public void The_house_has_what_a_sample_building_needs()
    {
        HostModel house = House();

        Assert.True(house.Materials.Count >= 4);
        Assert.Contains(house.Materials, m => m.Transparency > 0);
        Assert.Contains(house.Views, v => v.IsActive && v.IsPerspective);
        Assert.Contains(house.Views, v => !v.IsPerspective && v.ViewDirection == HostVector.UnitZ);
        Assert.Single(house.SunSettings);
        Assert.NotEmpty(house.FreeTriangles);
        Assert.All(house.Meshes.SelectMany(m => m.Indices.Select(i => (m, i))), e => Assert.True(e.i < e.m.Vertices.Count));
    }

    [Fact]
    public void The_house_is_sent_as_its_parts()
    {
        HostModel house = House();

        Assert.Equal(
        [
            ("Floor: Slab 6in", "Floors"), ("Wall: South", "Walls"), ("Wall: North", "Walls"), ("Wall: West", "Walls"),
            ("Wall: East", "Walls"), ("Door: Single Flush 36x84", "Doors"), ("Roof: South Slope", "Roofs"),
            ("Roof: North Slope", "Roofs"), ("Window: South 1", "Windows"), ("Window: South 2", "Windows"),
            ("Window: North 1", "Windows"), ("Window: North 2", "Windows"), ("Window: West", "Windows"),
            ("Window: East", "Windows"), ("Wall: West Gable", "Walls"), ("Wall: East Gable", "Walls"),
        ], house.Elements.Select(e => (e.Name, e.Category)));
        // A window is its pane, in glass.
        Assert.All(house.Elements.Where(e => e.Category == "Windows"), w =>
            Assert.Equal(["Glass - Clear", "Glass - Clear"], w.FreeTriangles.Select(t => house.Materials[t.MaterialIndex].Name)));
    }

    [Fact]
    public void Every_solid_of_the_house_is_closed_and_faces_outwards()
    {
        foreach (HostMesh mesh in House().Meshes)
        {
            // Each edge of a closed, consistently wound surface is run once in each direction; wound
            // outwards, the surface encloses a positive volume.
            var directed = new Dictionary<(uint, uint), int>();
            double volume = 0;
            for (int i = 0; i < mesh.Indices.Length; i += 3)
            {
                for (int k = 0; k < 3; k++)
                {
                    var edge = (mesh.Indices[i + k], mesh.Indices[i + (k + 1) % 3]);
                    directed[edge] = directed.GetValueOrDefault(edge) + 1;
                }
                HostVector a = mesh.Vertices[(int)mesh.Indices[i]], b = mesh.Vertices[(int)mesh.Indices[i + 1]];
                HostVector c = mesh.Vertices[(int)mesh.Indices[i + 2]];
                volume += HostVector.Dot(a, HostVector.Cross(b, c)) / 6;
            }
            Assert.All(directed, e => Assert.True(e.Value == 1 && directed.ContainsKey((e.Key.Item2, e.Key.Item1)),
                $"{mesh.Name}: edge {e.Key} is not matched by one edge back"));
            Assert.True(volume > 0, $"{mesh.Name} faces inwards (volume {volume})");
        }
    }

    [Fact]
    public void The_walls_have_their_openings()
    {
        HostModel house = House();
        HostMesh south = house.Meshes.Single(m => m.Name == "Wall: South");

        // No wall triangle crosses the door opening (13..16 along, 0..7 up) in the wall's plane.
        Assert.DoesNotContain(Enumerable.Range(0, south.TriangleCount), t =>
        {
            HostVector[] c = [.. Enumerable.Range(0, 3).Select(k => south.Vertices[(int)south.Indices[3 * t + k]])];
            HostVector centre = (c[0] + c[1] + c[2]) * (1.0 / 3);
            bool onFace = c.All(p => p.Y == 0) || c.All(p => p.Y == 0.75);
            return onFace && centre.X > 13 && centre.X < 16 && centre.Z < 7;
        });
        // The glass: one pane of two triangles per window.
        Assert.Equal(2 * 6, house.FreeTriangles.Count(t => house.Materials[t.MaterialIndex].Name.StartsWith("Glass")));
    }
}
