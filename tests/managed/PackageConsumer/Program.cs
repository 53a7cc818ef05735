// Consumes the LmxExporter package: checks its layout, then exports a tiny scene through the class.
//   PackageConsumer <LmxExporter.nupkg>
using System.IO.Compression;
using LmxExporterMgd;

if (args.Length != 1)
{
    Console.Error.WriteLine("usage: PackageConsumer <LmxExporter .nupkg>");
    return 2;
}

string[] required =
{
    "lib/netstandard2.0/LmxExporter.dll",
    "lib/netstandard2.0/LmxExporter.xml",
    "lib/net8.0/LmxExporter.dll",
    "lib/net8.0/LmxExporter.xml",
    "runtimes/linux-x64/native/liblmxexporter.so",
    "runtimes/linux-x64/native/liblmxdoc.so",
};
using (ZipArchive package = ZipFile.OpenRead(args[0]))
{
    var entries = package.Entries.Select(e => e.FullName).ToHashSet();
    string[] missing = required.Where(r => !entries.Contains(r)).ToArray();
    if (missing.Length > 0)
    {
        Console.Error.WriteLine($"package-consumer: {args[0]} lacks {string.Join(", ", missing)}");
        return 1;
    }
}

string folder = Path.Combine(Path.GetTempPath(), "lmx-consumer-" + Guid.NewGuid().ToString("N"));
Directory.CreateDirectory(folder);
try
{
    string target = Path.Combine(folder, "tiny scene.lmx");
    using (var exporter = new MgdLmxExporter())
    {
        int stone = exporter.AddMaterial("Stone", 0.5, 0.5, 0.5, 0);
        int sun = exporter.AddHeliodon("Sun", 0.8, 0.2, 1);
        exporter.AddView("3D", true, true, sun, 100, 10, 10, 5, -1, -1, -0.5, 0, 0, 1);
        exporter.AddTriangle(0, 0, 0, 1, 0, 0, 0, 1, 0, stone);
        if (exporter.IsEmpty() || !exporter.Export(target))
        {
            Console.Error.WriteLine("package-consumer: the export made no document");
            return 1;
        }
    }
    var written = new FileInfo(target);
    if (!written.Exists || written.Length == 0)
    {
        Console.Error.WriteLine($"package-consumer: {target} was not written");
        return 1;
    }
    Console.WriteLine($"package-consumer: exported {written.Length} bytes through the LmxExporter package");
    return 0;
}
finally
{
    Directory.Delete(folder, recursive: true);
}
