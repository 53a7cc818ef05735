using System.Numerics;
using System.Text.Json.Nodes;
using LmxSample.Model;
using SharpGLTF.Schema2;

namespace LmxSample.Gltf;

/// <summary>
/// Turns a glTF 2.0 scene into what a host sends: the scene graph flattened with world transforms,
/// metres into feet, glTF's Y up into the host's Z up, one host material per glTF material, one
/// element per node with a mesh (its name, and its category from the node's extras), one mesh per
/// primitive, the cameras as views (or two views framing the model when there are none) and one sun
/// setting.
/// </summary>
public static class GltfModelConverter
{
    /// <summary>Metres in a foot.</summary>
    public const double MetresPerFoot = 0.3048;

    /// <summary>The category of a node whose extras name none.</summary>
    public const string UncategorisedCategory = "Generic Models";

    // Where a node's extras name its category: the document tools' own key first, then the IFC type
    // of models converted from IFC.
    private static readonly string[] CategoryKeys = ["category", "ifcType"];

    /// <summary>A glTF position (metres, Y up) as a host point (feet, Z up): (x, -z, y) / 0.3048.</summary>
    public static HostVector ToHostPoint(double x, double y, double z) =>
        new(x / MetresPerFoot, -z / MetresPerFoot, y / MetresPerFoot);

    /// <summary>A glTF direction (Y up) as a host direction (Z up); no scaling.</summary>
    public static HostVector ToHostDirection(double x, double y, double z) => new(x, -z, y);

    /// <summary>Reads <paramref name="path"/> and converts it; see <see cref="Convert"/>.</summary>
    /// <exception cref="SampleException">The file cannot be read or is not a usable glTF model.</exception>
    public static HostModel Load(string path, HostSunSetting sun)
    {
        ModelRoot gltf = GltfFileReader.Read(path);
        return Convert(gltf, Path.GetFileName(path), sun);
    }

    public static HostModel Convert(ModelRoot gltf, string name, HostSunSetting sun)
    {
        var model = new HostModel(name);
        model.SunSettings.Add(sun);
        AddMaterials(gltf, model);

        var cameras = new List<HostView>();
        Scene? scene = gltf.DefaultScene;
        if (scene is not null)
        {
            foreach (Node node in Node.Flatten(scene))
            {
                if (node.Mesh is not null)
                {
                    AddElement(node, model);
                }
                if (node.Camera is not null)
                {
                    cameras.Add(ToView(node, cameras.Count));
                }
            }
        }

        if (cameras.Count > 0)
        {
            model.Views.AddRange(cameras);
        }
        else
        {
            model.Views.AddRange(DefaultViews.Framing(model.Bounds(), sunSettingIndex: 0));
        }
        return model;
    }

    private static void AddMaterials(ModelRoot gltf, HostModel model)
    {
        // The exporter merges materials by name: give each glTF material a name of its own.
        var used = new HashSet<string>(StringComparer.Ordinal);
        foreach (Material material in gltf.LogicalMaterials)
        {
            string name = string.IsNullOrEmpty(material.Name) ? $"Material {material.LogicalIndex}" : material.Name;
            if (!used.Add(name))
            {
                name = $"{name} #{material.LogicalIndex}";
                used.Add(name);
            }

            Vector4 colour = (material.FindChannel("BaseColor") ?? material.FindChannel("Diffuse"))?.Color ?? Vector4.One;
            // glTF ignores alpha unless the material blends.
            double transparency = material.Alpha == AlphaMode.BLEND && colour.W < 1f ? 1.0 - colour.W : 0.0;
            model.Materials.Add(new HostMaterial(name, colour.X, colour.Y, colour.Z, transparency));
        }
    }

    /// <summary>The category a node's extras give it, or <see cref="UncategorisedCategory"/>.</summary>
    public static string CategoryOf(Node node)
    {
        if (node.Extras is JsonObject extras)
        {
            foreach (string key in CategoryKeys)
            {
                if (extras[key] is JsonValue value && value.TryGetValue(out string? category) && !string.IsNullOrWhiteSpace(category))
                {
                    return category;
                }
            }
        }
        return UncategorisedCategory;
    }

    private static void AddElement(Node node, HostModel model)
    {
        var element = new HostElement(string.IsNullOrEmpty(node.Name) ? $"Node {node.LogicalIndex}" : node.Name, CategoryOf(node));
        Matrix4x4 world = node.WorldMatrix;
        bool moved = !world.IsIdentity;
        foreach (MeshPrimitive primitive in node.Mesh.Primitives)
        {
            Accessor? positions = primitive.GetVertexAccessor("POSITION");
            if (positions is null)
            {
                continue;
            }
            IReadOnlyList<Vector3> source = positions.AsVector3Array();
            var indices = new List<uint>();
            foreach ((int a, int b, int c) in primitive.GetTriangleIndices())
            {
                indices.Add(CheckedIndex(a, source.Count, node));
                indices.Add(CheckedIndex(b, source.Count, node));
                indices.Add(CheckedIndex(c, source.Count, node));
            }
            if (indices.Count == 0)
            {
                continue; // points and lines carry no surface
            }

            var coordinates = new double[3 * source.Count];
            for (int i = 0; i < source.Count; i++)
            {
                Vector3 p = source[i];
                // Skipping the identity keeps the coordinates bit for bit (a -0.0 stays -0.0).
                (moved ? Transform(world, p) : ToHostPoint(p.X, p.Y, p.Z)).CopyTo(coordinates, 3 * i);
            }
            int materialIndex = primitive.Material?.LogicalIndex ?? -1;
            string name = $"{element.Name} [{primitive.LogicalIndex}]";
            element.Meshes.Add(new HostMesh(name, materialIndex, coordinates, [.. indices]));
        }
        // A node of points or lines only has no surface to send.
        if (element.Meshes.Count > 0)
        {
            model.Elements.Add(element);
        }
    }

    private static uint CheckedIndex(int index, int vertexCount, Node node)
    {
        if (index < 0 || index >= vertexCount)
        {
            throw new SampleException(
                $"damaged model: node '{node.Name}' names vertex {index} of a primitive with {vertexCount} vertices");
        }
        return (uint)index;
    }

    private static HostVector Transform(in Matrix4x4 m, Vector3 p)
    {
        // In doubles: the float matrix and positions are exact in them; only the sums round.
        double x = p.X, y = p.Y, z = p.Z;
        return ToHostPoint(
            x * m.M11 + y * m.M21 + z * m.M31 + m.M41,
            x * m.M12 + y * m.M22 + z * m.M32 + m.M42,
            x * m.M13 + y * m.M23 + z * m.M33 + m.M43);
    }

    private static HostView ToView(Node node, int position)
    {
        Matrix4x4 m = node.WorldMatrix;
        // A glTF camera looks down its local -Z with +Y up; the host's view direction points back
        // towards the eye, along the camera's +Z.
        HostVector back = ToHostDirection(m.M31, m.M32, m.M33).Normalized();
        HostVector up = ToHostDirection(m.M21, m.M22, m.M23).Normalized();
        HostVector eye = ToHostPoint(m.M41, m.M42, m.M43);
        bool perspective = node.Camera.Settings is CameraPerspective;
        string name = !string.IsNullOrEmpty(node.Camera.Name) ? node.Camera.Name
            : !string.IsNullOrEmpty(node.Name) ? node.Name
            : $"Camera {position + 1}";
        return new HostView(name, IsActive: position == 0, perspective, SunSettingIndex: 0,
            Scale: perspective ? 1 : DefaultViews.ParallelScale, eye, back, up);
    }
}
