// The collection benchmark, in one run: one 1M-triangle soup through MgdLmxExporter.AddTriangle and
// through LmxExporter::AddTriangle called natively; then each real building of
// ../shared/fixtures/buildings fed as meshes and as free triangles, through the class and natively.
// Prints the medians and their ratios.
//
//   dotnet run -c Release --project bench/managed/LmxExporter.Bench [-- <folder of .glb buildings>]
//
// (after scripts/test-native.sh has built build/; another build: -p:LmxBuildDir=<dir>)
using System.Diagnostics;
using System.Reflection;
using System.Runtime.InteropServices;
using LmxExporterMgd;

string product = typeof(Program).Assembly.GetCustomAttributes<AssemblyMetadataAttribute>()
    .Single(a => a.Key == "LmxNativeLibrary").Value!;
foreach (string library in new[] { product, "liblmxexporter_bench.so" })
{
    if (!File.Exists(Path.Combine(AppContext.BaseDirectory, library)))
    {
        Console.Error.WriteLine($"bench: {library} is not beside the program: build the native parts (scripts/test-native.sh) and build again");
        return 1;
    }
}

const int Repetitions = 7;
const int BuildingRepetitions = 21;
const int QuadsX = 1000;
const int QuadsY = 500;
double[] coordinates = WeldedGrid(QuadsX, QuadsY);
long triangles = coordinates.Length / 9;

// Warm up both paths (JIT, page faults) on a small part of the soup.
Managed(coordinates, 20_000);
Native(coordinates, 20_000);

var managed = new List<double>();
var native = new List<double>();
for (int i = 0; i < Repetitions; i++)
{
    managed.Add(Managed(coordinates, triangles));
    native.Add(Native(coordinates, triangles));
}

double managedMedian = Median(managed);
double nativeMedian = Median(native);
Console.WriteLine($"triangles: {triangles} (welded grid {QuadsX}x{QuadsY}, feet), repetitions: {Repetitions}");
Console.WriteLine($"managed_ms: {managedMedian * 1e3:F1} (ns per triangle: {managedMedian * 1e9 / triangles:F1})");
Console.WriteLine($"native_ms: {nativeMedian * 1e3:F1} (ns per triangle: {nativeMedian * 1e9 / triangles:F1})");
Console.WriteLine($"managed_vs_native: {managedMedian / nativeMedian:F3}");

string buildings = args.Length > 0 ? args[0] :
    typeof(Building).Assembly.GetCustomAttributes(typeof(System.Reflection.AssemblyMetadataAttribute), false)
        .Cast<System.Reflection.AssemblyMetadataAttribute>().Single(a => a.Key == "LmxBuildings").Value!;
string[] models = Directory.Exists(buildings) ? Directory.GetFiles(buildings, "*.glb").Order().ToArray() : Array.Empty<string>();
if (models.Length == 0)
{
    Console.Error.WriteLine($"bench: no .glb building in {buildings}");
    return 1;
}
foreach (string path in models)
{
    Building building = Building.Load(path);
    foreach (bool asMeshes in new[] { true, false })
    {
        building.Managed(asMeshes);
        building.Native(asMeshes);
        var m = new List<double>();
        var n = new List<double>();
        for (int i = 0; i < BuildingRepetitions; i++)
        {
            m.Add(building.Managed(asMeshes));
            n.Add(building.Native(asMeshes));
        }
        string mode = asMeshes ? "meshes" : "free_triangles";
        Console.WriteLine($"{building.Name} {mode} (repetitions {BuildingRepetitions}): triangles {building.TriangleCount}, meshes {building.MeshVertices.Length}, "
            + $"managed_ms {Median(m) * 1e3:F2}, native_ms {Median(n) * 1e3:F2}, managed_vs_native: {Median(m) / Median(n):F3}");
    }
}
return 0;

// Seconds for count triangles through the .NET class; construction and release not timed.
static double Managed(double[] c, long count)
{
    using var exporter = new MgdLmxExporter();
    var watch = Stopwatch.StartNew();
    for (long t = 0, k = 0; t < count; t++, k += 9)
    {
        exporter.AddTriangle(c[k], c[k + 1], c[k + 2], c[k + 3], c[k + 4], c[k + 5], c[k + 6], c[k + 7], c[k + 8], -1);
    }
    watch.Stop();
    return watch.Elapsed.TotalSeconds;
}

// Seconds for count triangles through the native exporter directly, as the bench library timed them.
static unsafe double Native(double[] c, long count)
{
    fixed (double* p = c)
    {
        long nanoseconds = BenchNative.lmx_bench_add_triangles(p, count, -1);
        if (nanoseconds < 0)
        {
            throw new InvalidOperationException("the native AddTriangle loop failed");
        }
        return nanoseconds * 1e-9;
    }
}

// Two triangles per quad of a grid whose neighbouring quads share corners; coordinates in feet with
// fractional parts, as a model's would be.
static double[] WeldedGrid(int quadsX, int quadsY)
{
    var c = new double[quadsX * quadsY * 2 * 9];
    int k = 0;
    void Corner(int i, int j)
    {
        c[k++] = 12.3 + i * 0.41;
        c[k++] = -7.9 + j * 0.37;
        c[k++] = 10.125 + 0.013 * ((i * 7 + j * 3) % 11);
    }
    for (int j = 0; j < quadsY; j++)
    {
        for (int i = 0; i < quadsX; i++)
        {
            Corner(i, j);
            Corner(i + 1, j);
            Corner(i + 1, j + 1);
            Corner(i, j);
            Corner(i + 1, j + 1);
            Corner(i, j + 1);
        }
    }
    return c;
}

static double Median(List<double> values)
{
    var sorted = values.Order().ToArray();
    return sorted[sorted.Length / 2];
}

internal static unsafe partial class BenchNative
{
    [LibraryImport("liblmxexporter_bench")]
    internal static partial long lmx_bench_add_triangles(double* coordinates, long triangleCount, int materialIndex);

    [LibraryImport("liblmxexporter_bench")]
    internal static partial long lmx_bench_add_building(double* vertices, uint* indices, long* meshVertices,
        long* meshTriangles, int* meshMaterials, long meshCount, int materialCount, int asMeshes);
}
