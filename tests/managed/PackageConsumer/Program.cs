// Consumes the LmxExporter package: exports a small scene through the class to the given path (the
// caller reads it back with lmx-inspect), then checks the documented exceptions.
//   PackageConsumer <document.lmx>
using System;
using System.IO;
using System.Reflection;
using System.Runtime.InteropServices;
using System.Runtime.Versioning;
using LmxExporterMgd;
using LmxTesting;

if (args.Length != 1)
{
    Console.Error.WriteLine("usage: PackageConsumer <document.lmx>");
    return 2;
}
string target = Path.GetFullPath(args[0]);
Assembly library = typeof(MgdLmxExporter).Assembly;
Console.WriteLine($"package-consumer: {RuntimeInformation.FrameworkDescription}, {library.GetCustomAttribute<TargetFrameworkAttribute>()?.FrameworkName} assembly");

using (var exporter = new MgdLmxExporter())
{
    ConsumerScene.Add(exporter);
    Check(!exporter.IsEmpty(), "the scene is empty");
    Check(exporter.Export(target), "the export made no document");

    var nullName = Throws<ArgumentNullException>(() => exporter.AddMaterial(null!, 0, 0, 0, 0));
    Check(nullName.ParamName == "name", $"ArgumentNullException names {nullName.ParamName}");
    var nullPath = Throws<ArgumentNullException>(() => exporter.Export(null!));
    Check(nullPath.ParamName == "fileName", $"ArgumentNullException names {nullPath.ParamName}");

    string unwritable = Path.Combine(Path.GetDirectoryName(target)!, "no-such-folder", "out.lmx");
    SEHException failed = Throws<SEHException>(() => exporter.Export(unwritable));
    const string OpenFailure =
        "CLmxFileWriteStream::CLmxFileWriteStream: Unable to open file with wb permission - _wfopen_s returned error: 2";
    Check(failed.Message == OpenFailure, $"the native text is \"{failed.Message}\"");
    Check(failed is LmxNativeException { Status: LmxNativeStatus.RuntimeError }, $"the failure is a {failed.GetType()}");
    Check(!File.Exists(unwritable), "a file appeared at the unwritable path");

    exporter.Dispose();
    var disposed = Throws<ObjectDisposedException>(() => exporter.IsEmpty());
    Check(disposed.ObjectName == nameof(MgdLmxExporter), $"ObjectDisposedException names {disposed.ObjectName}");
    Throws<ObjectDisposedException>(() => exporter.AddTriangle(0, 0, 0, 1, 0, 0, 0, 1, 0, -1));
}

Console.WriteLine($"package-consumer: exported {new FileInfo(target).Length} bytes to {target}; the documented exceptions were raised");
return 0;

static void Check(bool condition, string failure)
{
    if (!condition)
    {
        throw new InvalidOperationException("package-consumer: " + failure);
    }
}

static T Throws<T>(Action call) where T : Exception
{
    try
    {
        call();
    }
    catch (T expected)
    {
        return expected;
    }
    throw new InvalidOperationException($"package-consumer: no {typeof(T).Name} was raised");
}
