using System.Reflection;
using LmxExporterMgd;

namespace LmxExporter.Tests;

/// <summary>The class the host compiles against: its names, parameter names and types.</summary>
public class SurfaceTests
{
    // The host's methods as the original class has them, then the batch calls, the timed sun setting
    // and the element scope.
    private static readonly string[] Expected =
    {
        "Boolean IsEmpty()",
        "Boolean Export(String fileName)",
        "Int32 AddHeliodon(String name, Double latitude, Double longitude, Double timezone)",
        "Int32 AddView(String name, Boolean isActive, Boolean isPerspective, Int32 heliodonIndex, "
            + "Int32 scale, Double eyePositionX, Double eyePositionY, Double eyePositionZ, Double viewDirectionX, "
            + "Double viewDirectionY, Double viewDirectionZ, Double upDirectionX, Double upDirectionY, "
            + "Double upDirectionZ)",
        "Int32 AddMaterial(String name, Double r, Double g, Double b, Double transparency)",
        "Void AddTriangle(Double x1, Double y1, Double z1, Double x2, Double y2, Double z2, "
            + "Double x3, Double y3, Double z3, Int32 materialIndex)",
        "Void BeginMesh()",
        "Void AddMeshVertex(Double x, Double y, Double z)",
        "Void AddMeshTriangle(UInt32 v1, UInt32 v2, UInt32 v3, Int32 materialIndex)",
        "Void EndMesh()",
        "Void Dispose()",
        "Void AddMesh(Double[] vertices, UInt32[] triangles, Int32 materialIndex)",
        "Void AddMesh(ReadOnlySpan`1[Double] vertices, ReadOnlySpan`1[UInt32] triangles, Int32 materialIndex)",
        "Void AddTriangles(Double[] corners, Int32 materialIndex)",
        "Void AddTriangles(ReadOnlySpan`1[Double] corners, Int32 materialIndex)",
        "Int32 AddHeliodon(String name, Double latitude, Double longitude, Double timezone, Int32 hour, Int32 minute)",
        "Void BeginElement(String name, String category)",
        "Void EndElement()",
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
        Assert.Equal(Expected.Order(), methods.Select(Signature).Order());
        foreach (MethodInfo method in methods)
        {
            Assert.False(method.IsVirtual && !method.IsFinal, $"{method.Name} is virtual");
        }
        Assert.Empty(type.GetMethods(BindingFlags.Public | BindingFlags.Static | BindingFlags.DeclaredOnly));

        MethodInfo? finaliser = type.GetMethod("Finalize", BindingFlags.NonPublic | BindingFlags.Instance | BindingFlags.DeclaredOnly);
        Assert.NotNull(finaliser);
        Assert.True(finaliser!.IsFamily);
    }

    [Fact]
    public void TheExceptionIsSerializableWithTheStandardConstructors()
    {
        Type type = typeof(LmxNativeException);
        Assert.NotNull(type.GetCustomAttribute<SerializableAttribute>());
        Assert.NotNull(type.GetConstructor(Type.EmptyTypes));
        Assert.NotNull(type.GetConstructor(new[] { typeof(string) }));
        Assert.NotNull(type.GetConstructor(new[] { typeof(string), typeof(Exception) }));
        Assert.NotNull(type.GetConstructor(BindingFlags.NonPublic | BindingFlags.Instance, new[]
        {
            typeof(System.Runtime.Serialization.SerializationInfo), typeof(System.Runtime.Serialization.StreamingContext),
        }));

        var inner = new InvalidOperationException("cause");
        var wrapped = new LmxNativeException("text", inner);
        Assert.Equal("text", wrapped.Message);
        Assert.Same(inner, wrapped.InnerException);
        Assert.Null(wrapped.FilePath);
    }

    private static string Signature(MethodInfo method) =>
        $"{method.ReturnType.Name} {method.Name}({string.Join(", ", method.GetParameters().Select(p => $"{TypeName(p.ParameterType)} {p.Name}"))})";

    private static string TypeName(Type type) =>
        type.IsGenericType ? $"{type.Name}[{string.Join(",", type.GetGenericArguments().Select(TypeName))}]" : type.Name;

    [Fact]
    public void NativeFailuresAreSehExceptions()
    {
        Assert.True(typeof(System.Runtime.InteropServices.SEHException).IsAssignableFrom(typeof(LmxNativeException)));
    }
}
