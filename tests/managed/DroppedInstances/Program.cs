// A long host session that drops its exporters, as an add-in does when an exception skips its
// `using`: 2,000 instances of 3,000 triangles each, then 2,000 of one small mesh each, none disposed,
// and no explicit collection. The native memory they hold must make the collector run, so that the
// process stays small. Then the
// collector's count of that memory must come back to where it was once every instance is released,
// whether by Dispose, by the finaliser, after growth, after failed calls or after exports.
//   DroppedInstances [LIMIT_MB]    (default 300; 0: no limit, only the figures)
// Exits 1 when the resident size passes the limit or the count does not come back.
using System.Diagnostics;
using System.Diagnostics.Tracing;
using System.Runtime.CompilerServices;
using LmxExporterMgd;
using LmxTesting;

const int Instances = 2000;
const int Triangles = 3000;
long limit = (args.Length > 0 ? long.Parse(args[0]) : 300) << 20;

// The process's peak resident size covers the first session; the second is watched through samples.
long peak = DropAll($"{Instances} instances of {Triangles} triangles", FillAndDrop);
if (peak < 0 || !Report($"{Instances} instances of {Triangles} triangles", Math.Max(peak, PeakResidentBytes())))
{
    return 1;
}
// Instances of one small mesh: the largest block is taken at their last few calls.
long small = DropAll($"{Instances} instances of one small mesh", MeshAndDrop);
if (small < 0 || !Report($"{Instances} instances of one small mesh (sampled)", small))
{
    return 1;
}

// The instances above are all released first, so that only the ones below move the count.
CollectFully();
using var pressure = new PressureEvents();
pressure.Settle();
long addedBefore = pressure.Added;
long removedBefore = pressure.Removed;
using (var folder = new TemporaryFolder())
{
    for (int i = 0; i < 20; i++)
    {
        Session(i, folder);
    }
}
CollectFully();
pressure.Settle();
long added = pressure.Added - addedBefore;
long removed = pressure.Removed - removedBefore;
Console.WriteLine($"dropped-instances: memory pressure added {added} bytes, removed {removed} bytes");
if (added < 20L << 20 || added != removed)
{
    Console.Error.WriteLine("dropped-instances: the collector's count of native memory did not come back to where it was");
    return 1;
}
return 0;

// Makes and drops Instances instances with fill, sampling the resident size every 50; the largest
// sample, or -1 (reported) once one passes the limit.
long DropAll(string what, Action<int> fill)
{
    long largest = 0;
    for (int i = 0; i < Instances; i++)
    {
        fill(i);
        if (i % 50 == 49)
        {
            largest = Math.Max(largest, ResidentBytes());
            if (limit > 0 && largest > limit)
            {
                Console.Error.WriteLine($"dropped-instances: {what}: {MiB(largest)} MiB resident after {i + 1}, above the limit of {MiB(limit)} MiB");
                return -1;
            }
        }
    }
    return largest;
}

bool Report(string what, long bytes)
{
    Console.WriteLine($"dropped-instances: {what} dropped: peak_rss_mib {MiB(bytes)}, "
        + $"collections so far gen0 {GC.CollectionCount(0)} gen1 {GC.CollectionCount(1)} gen2 {GC.CollectionCount(2)}");
    if (limit > 0 && bytes > limit)
    {
        Console.Error.WriteLine($"dropped-instances: {what}: {MiB(bytes)} MiB resident, above the limit of {MiB(limit)} MiB");
        return false;
    }
    return true;
}

// One instance of Triangles triangles of new corners each, left to the finaliser.
[MethodImpl(MethodImplOptions.NoInlining)]
static void FillAndDrop(int instance)
{
    var exporter = new MgdLmxExporter();
    double x = instance * 1000.0;
    for (int t = 0; t < Triangles; t++, x += 0.25)
    {
        exporter.AddTriangle(x, 0, 0, x, 1, 0, x, 0, 1, -1);
    }
}

// One instance of a mesh of one triangle, left to the finaliser.
[MethodImpl(MethodImplOptions.NoInlining)]
static void MeshAndDrop(int instance)
{
    var exporter = new MgdLmxExporter();
    exporter.BeginMesh();
    exporter.AddMeshVertex(instance, 0, 0);
    exporter.AddMeshVertex(instance, 1, 0);
    exporter.AddMeshVertex(instance, 0, 1);
    exporter.AddMeshTriangle(0, 1, 2, -1);
    exporter.EndMesh();
}

// Instances that grow over many looks, export, fail and are disposed or dropped: session picks which.
[MethodImpl(MethodImplOptions.NoInlining)]
static void Session(int session, TemporaryFolder folder)
{
    var exporter = new MgdLmxExporter();
    exporter.AddMaterial("Stone " + new string('x', 100), 0.5, 0.5, 0.5, 0);
    exporter.AddView("View", true, true, -1, 1, 0, -10, 0, 0, -1, 0, 0, 0, 1);
    int triangles = session % 4 == 0 ? 200_000 : 2_000;
    for (int t = 0; t < triangles; t++)
    {
        exporter.AddTriangle(t, 0, 0, t, 1, 0, t, 0, 1, 0);
    }
    exporter.BeginMesh();
    for (int v = 0; v < 3_000; v++)
    {
        exporter.AddMeshVertex(-v, 0.5, 0.5);
    }
    if (session % 3 == 0)
    {
        try
        {
            exporter.Export(folder[Path.Combine("no-such-folder", "out.lmx")]);
            throw new InvalidOperationException("an export into a missing folder succeeded");
        }
        catch (LmxNativeException)
        {
            // What the failed export merged is told at a later look.
        }
    }
    for (uint v = 2; v < 3_000; v++)
    {
        exporter.AddMeshTriangle(v - 2, v - 1, v, 0);
    }
    exporter.EndMesh();
    if (session % 2 == 0)
    {
        exporter.Export(folder[$"session {session}.lmx"]);
    }
    if (session % 5 < 2)
    {
        exporter.Dispose();
        exporter.Dispose();
    }
}

static void CollectFully()
{
    GC.Collect();
    GC.WaitForPendingFinalizers();
    GC.Collect();
}

static long ResidentBytes() => StatusBytes("VmRSS:") ?? Process.GetCurrentProcess().WorkingSet64;

static long PeakResidentBytes() => StatusBytes("VmHWM:") ?? Process.GetCurrentProcess().PeakWorkingSet64;

// A size line of /proc/self/status on Linux, in bytes; elsewhere null.
static long? StatusBytes(string field)
{
    const string status = "/proc/self/status";
    if (!OperatingSystem.IsLinux())
    {
        return null;
    }
    string? line = File.ReadLines(status).FirstOrDefault(l => l.StartsWith(field, StringComparison.Ordinal));
    return line is null ? null : long.Parse(line.Substring(field.Length).Trim().Split(' ')[0]) * 1024;
}

static long MiB(long bytes) => bytes >> 20;

/// <summary>
/// The runtime's own record of memory pressure: the bytes of every GC.AddMemoryPressure and
/// GC.RemoveMemoryPressure in the process, as its events report them.
/// </summary>
internal sealed class PressureEvents : EventListener
{
    private long m_added;
    private long m_removed;
    private long m_events;

    public long Added => Interlocked.Read(ref m_added);
    public long Removed => Interlocked.Read(ref m_removed);

    /// <summary>Waits until no event has come for half a second, at most a minute.</summary>
    public void Settle()
    {
        var watch = Stopwatch.StartNew();
        long seen = -1;
        while (watch.Elapsed < TimeSpan.FromMinutes(1))
        {
            long now = Interlocked.Read(ref m_events);
            if (now == seen)
            {
                return;
            }
            seen = now;
            Thread.Sleep(500);
        }
    }

    protected override void OnEventSourceCreated(EventSource source)
    {
        if (source.Name == "Microsoft-Windows-DotNETRuntime")
        {
            const EventKeywords gc = (EventKeywords)0x1;
            EnableEvents(source, EventLevel.Verbose, gc);
        }
    }

    protected override void OnEventWritten(EventWrittenEventArgs e)
    {
        if (e.Payload is not { Count: > 0 } payload || payload[0] is not ulong bytes)
        {
            return;
        }
        if (e.EventName == "IncreaseMemoryPressure")
        {
            Interlocked.Add(ref m_added, (long)bytes);
        }
        else if (e.EventName == "DecreaseMemoryPressure")
        {
            Interlocked.Add(ref m_removed, (long)bytes);
        }
        else
        {
            return;
        }
        Interlocked.Increment(ref m_events);
    }
}
