using System.Reflection;
using LmxExporterMgd;

namespace LmxExporter.Tests;

/// <summary>The class the host compiles against: its names, parameter names and types.</summary>
public class SurfaceTests
{
    private static readonly Dictionary<string, string> Expected = new()
    {
        ["IsEmpty"] = "Boolean IsEmpty()",
        ["Export"] = "Boolean Export(String fileName)",
        ["AddHeliodon"] = "Int32 AddHeliodon(String name, Double latitude, Double longitude, Double timezone)",
        ["AddView"] = "Int32 AddView(String name, Boolean isActive, Boolean isPerspective, Int32 heliodonIndex, "
            + "Int32 scale, Double eyePositionX, Double eyePositionY, Double eyePositionZ, Double viewDirectionX, "
            + "Double viewDirectionY, Double viewDirectionZ, Double upDirectionX, Double upDirectionY, "
            + "Double upDirectionZ)",
        ["AddMaterial"] = "Int32 AddMaterial(String name, Double r, Double g, Double b, Double transparency)",
        ["AddTriangle"] = "Void AddTriangle(Double x1, Double y1, Double z1, Double x2, Double y2, Double z2, "
            + "Double x3, Double y3, Double z3, Int32 materialIndex)",
        ["BeginMesh"] = "Void BeginMesh()",
        ["AddMeshVertex"] = "Void AddMeshVertex(Double x, Double y, Double z)",
        ["AddMeshTriangle"] = "Void AddMeshTriangle(UInt32 v1, UInt32 v2, UInt32 v3, Int32 materialIndex)",
        ["EndMesh"] = "Void EndMesh()",
        ["Dispose"] = "Void Dispose()",
    };

    [Fact]
    public void ThePublicMethodsAreTheHostsOnesWithTheirParameterNames()
    {
        Type type = typeof(MgdLmxExporter);
        Assert.Equal("LmxExporterMgd", type.Namespace);
        Assert.Equal("LmxExporter", type.Assembly.GetName().Name);
        // Strong-named with host/LmxExporter.snk, so that two versions can share a .NET Framework process.
        Assert.Equal("1be584aace24bcb9", Convert.ToHexString(type.Assembly.GetName().GetPublicKeyToken()!).ToLowerInvariant());
        Assert.Equal(typeof(object), type.BaseType);
        Assert.True(typeof(IDisposable).IsAssignableFrom(type));
        Assert.NotNull(type.GetConstructor(Type.EmptyTypes));

        MethodInfo[] methods = type.GetMethods(BindingFlags.Public | BindingFlags.Instance | BindingFlags.DeclaredOnly);
        Assert.Equal(Expected.Keys.Order(), methods.Select(m => m.Name).Order());
        foreach (MethodInfo method in methods)
        {
            string parameters = string.Join(", ", method.GetParameters().Select(p => $"{p.ParameterType.Name} {p.Name}"));
            Assert.Equal(Expected[method.Name], $"{method.ReturnType.Name} {method.Name}({parameters})");
            Assert.False(method.IsVirtual && !method.IsFinal, $"{method.Name} is virtual");
        }

        MethodInfo? finaliser = type.GetMethod("Finalize", BindingFlags.NonPublic | BindingFlags.Instance | BindingFlags.DeclaredOnly);
        Assert.NotNull(finaliser);
        Assert.True(finaliser!.IsFamily);
    }

    [Fact]
    public void NativeFailuresAreSehExceptions()
    {
        Assert.True(typeof(System.Runtime.InteropServices.SEHException).IsAssignableFrom(typeof(LmxNativeException)));
    }
}
