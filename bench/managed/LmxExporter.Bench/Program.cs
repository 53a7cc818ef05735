// The collection benchmark: the .NET class against the same calls made from C through the C ABI of
// the same native file. On each building of ../shared/fixtures/buildings (meshes as a host sends
// them) and on 1M and 10M synthetic triangles, it runs every way of sending (Ways.All) in a fresh
// process of its own, the ways in turn, several times, and prints the medians and their ratios.
// Each process first sends a small part of the scene the same way, for half a second, so that the
// JIT has compiled the managed path as a long-running host has it; the timed run then starts on a
// new exporter.
//
//   dotnet run -c Release --project bench/managed/LmxExporter.Bench [-- <folder of .glb buildings>]
//
// (after scripts/test-native.sh has built build/; another build: -p:LmxBuildDir=<dir>)
using System.Diagnostics;
using System.Globalization;

if (args.Length == 3 && args[0] == "--one")
{
    return One(args[1], args[2]);
}

foreach (string library in new[] { Ways.Library, Path.Combine(AppContext.BaseDirectory, "liblmxexporter_bench.so") })
{
    if (!File.Exists(library))
    {
        Console.Error.WriteLine($"bench: {library} is missing: build the native parts (scripts/test-native.sh) and build again");
        return 1;
    }
}
string buildings = args.Length > 0 ? args[0] :
    typeof(Program).Assembly.GetCustomAttributes(typeof(System.Reflection.AssemblyMetadataAttribute), false)
        .Cast<System.Reflection.AssemblyMetadataAttribute>().Single(a => a.Key == "LmxBuildings").Value!;
string[] models = Directory.Exists(buildings) ? Directory.GetFiles(buildings, "*.glb").Order().ToArray() : Array.Empty<string>();
if (models.Length == 0)
{
    Console.Error.WriteLine($"bench: no .glb building in {buildings}");
    return 1;
}
var scenes = models.Select(m => (Scene: m, Repetitions: 11))
    .Append(("synthetic:1000000", 7)).Append(("synthetic:10000000", 5)).ToList();

Console.WriteLine($"bench: {Environment.ProcessorCount} cores, {System.Runtime.InteropServices.RuntimeInformation.FrameworkDescription}; "
    + "medians in ms, each run a fresh process; ratios to native per call (soup: to native soup per call)");
Console.WriteLine("scene | triangles | meshes | " + string.Join(" | ", Ways.All.Select(w => w.Name)) + " | managed/native per call | per mesh/native | soup per call/native | soup per mesh/native");
foreach (var (scene, repetitions) in scenes)
{
    var times = Ways.All.ToDictionary(w => w.Name, _ => new List<double>());
    string header = "";
    for (int r = 0; r < repetitions; r++)
    {
        foreach (var (name, _) in Ways.All)
        {
            (double seconds, string about) = RunOne(scene, name);
            times[name].Add(seconds);
            header = about;
        }
    }
    var median = times.ToDictionary(t => t.Key, t => Median(t.Value));
    string Ratio(string a, string b) => (median[a] / median[b]).ToString("F3", CultureInfo.InvariantCulture);
    Console.WriteLine($"{header} | " + string.Join(" | ", Ways.All.Select(w => (median[w.Name] * 1e3).ToString("F2", CultureInfo.InvariantCulture)))
        + $" | {Ratio("managed per call", "native per call")} | {Ratio("managed per mesh", "native per call")}"
        + $" | {Ratio("managed soup per call", "native soup per call")} | {Ratio("managed soup per mesh", "native soup per call")}");
}
return 0;

// One way on one scene, in a process of its own: its seconds and "name | triangles | meshes".
static (double Seconds, string About) RunOne(string scene, string way)
{
    string program = Environment.ProcessPath!;
    var start = new ProcessStartInfo(program) { RedirectStandardOutput = true, UseShellExecute = false };
    if (Path.GetFileNameWithoutExtension(program) == "dotnet")
    {
        start.ArgumentList.Add(typeof(Program).Assembly.Location);
    }
    foreach (string argument in new[] { "--one", scene, way })
    {
        start.ArgumentList.Add(argument);
    }
    using Process child = Process.Start(start)!;
    string output = child.StandardOutput.ReadToEnd();
    child.WaitForExit();
    string[] lines = output.Split('\n', StringSplitOptions.RemoveEmptyEntries);
    if (child.ExitCode != 0 || lines.Length != 2)
    {
        throw new InvalidOperationException($"bench: {way} on {scene} failed ({child.ExitCode}): {output}");
    }
    return (double.Parse(lines[1], CultureInfo.InvariantCulture), lines[0]);
}

static int One(string source, string way)
{
    BenchScene scene = source.StartsWith("synthetic:", StringComparison.Ordinal)
        ? BenchScene.Synthetic(long.Parse(source["synthetic:".Length..], CultureInfo.InvariantCulture))
        : BenchScene.FromGltf(source);
    Func<BenchScene, double> run = Ways.All.Single(w => w.Name == way).Run;
    BenchScene part = scene.Prefix(20_000);
    var warm = Stopwatch.StartNew();
    for (int i = 0; i < 3 || warm.Elapsed.TotalSeconds < 0.5; i++)
    {
        run(part);
    }
    GC.Collect();
    GC.WaitForPendingFinalizers();
    double seconds = run(scene);
    Console.WriteLine($"{scene.Name} | {scene.TriangleCount} | {scene.MeshVertices.Length}");
    Console.WriteLine(seconds.ToString("R", CultureInfo.InvariantCulture));
    return 0;
}

static double Median(List<double> values)
{
    double[] sorted = values.Order().ToArray();
    return sorted[sorted.Length / 2];
}
