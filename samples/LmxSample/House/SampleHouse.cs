using LmxSample.Model;

namespace LmxSample.House;

/// <summary>
/// The embedded sample building: a one-storey house of 30 by 20 feet on a floor slab, with a door and
/// windows through its walls, glass panes in the windows and a gable roof; three views and one sun
/// setting. Walls, slab, roof and door go as meshes; the gables and the panes as free triangles.
/// </summary>
public static class SampleHouse
{
    public const string Name = "Sample house";

    private const double Length = 30.0;
    private const double Width = 20.0;
    private const double WallHeight = 9.0;
    private const double WallThickness = 0.75;
    private const double RidgeHeight = 15.0;
    private const double Eave = 1.5;
    private const double RoofThickness = 0.5;

    // Positions in Materials.
    private const int Concrete = 0, Plaster = 1, RoofTiles = 2, Glass = 3, Oak = 4;

    public static HostModel Build(HostSunSetting sun)
    {
        var model = new HostModel(Name);
        model.SunSettings.Add(sun);
        model.Materials.AddRange(
        [
            new HostMaterial("Concrete - Floor Slab", 0.62, 0.62, 0.60, 0.0),
            new HostMaterial("Plaster - Exterior Wall", 0.93, 0.90, 0.83, 0.0),
            new HostMaterial("Roof Tiles - Terracotta", 0.66, 0.29, 0.20, 0.0),
            new HostMaterial("Glass - Clear", 0.70, 0.85, 0.92, 0.7),
            new HostMaterial("Wood - Oak Door", 0.55, 0.38, 0.22, 0.0),
        ]);

        var slab = new MeshBuilder();
        slab.AddBox(new HostVector(-1, -1, -0.5), new HostVector(Length + 1, Width + 1, 0));
        model.Meshes.Add(slab.ToMesh("Floor: Slab 6in", Concrete));

        var door = new WallOpening(13, 16, 0, 7);
        double t = WallThickness;
        AddWall(model, "Wall: South", new WallBuilder(new HostVector(0, 0, 0), alongX: true, t), Length,
            [new WallOpening(4, 8, 3, 7), door, new WallOpening(21, 25, 3, 7)]);
        AddWall(model, "Wall: North", new WallBuilder(new HostVector(0, Width - t, 0), alongX: true, t), Length,
            [new WallOpening(5, 9, 3, 7), new WallOpening(21, 25, 3, 7)]);
        AddWall(model, "Wall: West", new WallBuilder(new HostVector(0, t, 0), alongX: false, t), Width - 2 * t,
            [new WallOpening(7.25, 11.25, 3, 7)]);
        AddWall(model, "Wall: East", new WallBuilder(new HostVector(Length - t, t, 0), alongX: false, t), Width - 2 * t,
            [new WallOpening(7.25, 11.25, 3, 7)]);

        // The door leaf stands in the middle of the south wall's thickness.
        var leaf = new MeshBuilder();
        leaf.AddBox(new HostVector(door.Start, t / 2 - 0.1, door.Bottom), new HostVector(door.End, t / 2 + 0.1, door.Top));
        model.Meshes.Add(leaf.ToMesh("Door: Single Flush 36x84", Oak));

        AddRoof(model);
        AddGables(model);
        AddViews(model);
        return model;
    }

    private static void AddWall(HostModel model, string name, WallBuilder wall, double length, WallOpening[] openings)
    {
        model.Meshes.Add(wall.Build(name, Plaster, length, WallHeight, openings));
        foreach (WallOpening window in openings.Where(o => o.Bottom > 0))
        {
            // One pane in the middle of the wall's thickness, as free triangles.
            HostVector a = wall.At(window.Start, 0.5, window.Bottom), b = wall.At(window.End, 0.5, window.Bottom);
            HostVector c = wall.At(window.End, 0.5, window.Top), d = wall.At(window.Start, 0.5, window.Top);
            model.FreeTriangles.Add(new HostTriangle(a, b, c, Glass));
            model.FreeTriangles.Add(new HostTriangle(a, c, d, Glass));
        }
    }

    private static void AddRoof(HostModel model)
    {
        double slope = (RidgeHeight - WallHeight) / (Width / 2);
        double eaveHeight = WallHeight - Eave * slope;
        double ridgeY = Width / 2;
        // Each slope's underside from its south edge to its north edge, counter-clockwise from above.
        foreach ((string name, double southY, double southZ, double northY, double northZ) in new[]
        {
            ("Roof: South Slope", -Eave, eaveHeight, ridgeY, RidgeHeight),
            ("Roof: North Slope", ridgeY, RidgeHeight, Width + Eave, eaveHeight),
        })
        {
            HostVector[] bottom =
            [
                new(-1, southY, southZ), new(Length + 1, southY, southZ),
                new(Length + 1, northY, northZ), new(-1, northY, northZ),
            ];
            HostVector[] top = bottom.Select(p => p + HostVector.UnitZ * RoofThickness).ToArray();
            var roof = new MeshBuilder();
            roof.AddBlock(bottom, top);
            model.Meshes.Add(roof.ToMesh(name, RoofTiles));
        }
    }

    private static void AddGables(HostModel model)
    {
        foreach (double x in new[] { 0, WallThickness, Length - WallThickness, Length })
        {
            model.FreeTriangles.Add(new HostTriangle(
                new HostVector(x, 0, WallHeight), new HostVector(x, Width, WallHeight),
                new HostVector(x, Width / 2, RidgeHeight), Plaster));
        }
    }

    private static void AddViews(HostModel model)
    {
        // From the south-west and above, towards the house's middle; as near as the whole house allows.
        var centre = new HostVector(Length / 2, Width / 2, RidgeHeight / 2);
        HostVector back = (new HostVector(-22, -38, 30) - centre).Normalized();
        HostVector eye = DefaultViews.PerspectiveEye(model.Bounds(), back);
        model.Views.Add(new HostView("3D View: South-West", IsActive: true, IsPerspective: true, 0, 1, eye, back,
            DefaultViews.UpFor(back)));
        model.Views.Add(new HostView("Level 1: Floor Plan", IsActive: false, IsPerspective: false, 0,
            DefaultViews.ParallelScale, new HostVector(Length / 2, Width / 2, 40), HostVector.UnitZ, new HostVector(0, 1, 0)));
        model.Views.Add(new HostView("South Elevation", IsActive: false, IsPerspective: false, 0,
            DefaultViews.ParallelScale, new HostVector(Length / 2, -60, RidgeHeight / 2), new HostVector(0, -1, 0), HostVector.UnitZ));
    }
}
