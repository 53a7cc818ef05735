using LmxSample.Model;

namespace LmxSample.House;

/// <summary>
/// The embedded sample building: a one-storey house of 30 by 20 feet on a floor slab, with a door and
/// windows through its walls, glass panes in the windows and a gable roof; three views and one sun
/// setting. Each part is an element of its category: the slab, the walls, the door, the roof's slopes
/// as meshes; the windows' panes and the gable walls above the east and west walls as free triangles.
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

    // The elements' categories, as the host names them.
    public const string Floors = "Floors", Walls = "Walls", Doors = "Doors", Roofs = "Roofs", Windows = "Windows";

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
        AddElement(model, "Floor: Slab 6in", Floors).Meshes.Add(slab.ToMesh("Floor: Slab 6in", Concrete));

        var door = new WallOpening(13, 16, 0, 7);
        double t = WallThickness;
        // The windows come after the walls, the door and the roof, as a host walks the categories.
        var windows = new List<HostElement>();
        AddWall(model, windows, "South", new WallBuilder(new HostVector(0, 0, 0), alongX: true, t), Length,
            [new WallOpening(4, 8, 3, 7), door, new WallOpening(21, 25, 3, 7)]);
        AddWall(model, windows, "North", new WallBuilder(new HostVector(0, Width - t, 0), alongX: true, t), Length,
            [new WallOpening(5, 9, 3, 7), new WallOpening(21, 25, 3, 7)]);
        AddWall(model, windows, "West", new WallBuilder(new HostVector(0, t, 0), alongX: false, t), Width - 2 * t,
            [new WallOpening(7.25, 11.25, 3, 7)]);
        AddWall(model, windows, "East", new WallBuilder(new HostVector(Length - t, t, 0), alongX: false, t), Width - 2 * t,
            [new WallOpening(7.25, 11.25, 3, 7)]);

        // The door leaf stands in the middle of the south wall's thickness.
        var leaf = new MeshBuilder();
        leaf.AddBox(new HostVector(door.Start, t / 2 - 0.1, door.Bottom), new HostVector(door.End, t / 2 + 0.1, door.Top));
        AddElement(model, "Door: Single Flush 36x84", Doors).Meshes.Add(leaf.ToMesh("Door: Single Flush 36x84", Oak));

        AddRoof(model);
        model.Elements.AddRange(windows);
        AddGables(model);
        AddViews(model);
        return model;
    }

    private static HostElement AddElement(HostModel model, string name, string category)
    {
        var element = new HostElement(name, category);
        model.Elements.Add(element);
        return element;
    }

    private static void AddWall(HostModel model, List<HostElement> windows, string side, WallBuilder wall, double length,
        WallOpening[] openings)
    {
        string name = $"Wall: {side}";
        AddElement(model, name, Walls).Meshes.Add(wall.Build(name, Plaster, length, WallHeight, openings));
        WallOpening[] panes = openings.Where(o => o.Bottom > 0).ToArray();
        for (int i = 0; i < panes.Length; i++)
        {
            // One pane in the middle of the wall's thickness, as free triangles.
            WallOpening window = panes[i];
            var element = new HostElement(panes.Length > 1 ? $"Window: {side} {i + 1}" : $"Window: {side}", Windows);
            HostVector a = wall.At(window.Start, 0.5, window.Bottom), b = wall.At(window.End, 0.5, window.Bottom);
            HostVector c = wall.At(window.End, 0.5, window.Top), d = wall.At(window.Start, 0.5, window.Top);
            element.FreeTriangles.Add(new HostTriangle(a, b, c, Glass));
            element.FreeTriangles.Add(new HostTriangle(a, c, d, Glass));
            windows.Add(element);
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
            AddElement(model, name, Roofs).Meshes.Add(roof.ToMesh(name, RoofTiles));
        }
    }

    private static void AddGables(HostModel model)
    {
        // Each gable wall's outer and inner face.
        foreach ((string side, double[] xs) in new[] { ("West", new[] { 0, WallThickness }), ("East", [Length - WallThickness, Length]) })
        {
            HostElement gable = AddElement(model, $"Wall: {side} Gable", Walls);
            foreach (double x in xs)
            {
                gable.FreeTriangles.Add(new HostTriangle(
                    new HostVector(x, 0, WallHeight), new HostVector(x, Width, WallHeight),
                    new HostVector(x, Width / 2, RidgeHeight), Plaster));
            }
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
