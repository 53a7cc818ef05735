using System.Runtime.CompilerServices;
using LmxExporterMgd;

namespace LmxExporter.Tests;

/// <summary>Each instance releases its native exporter exactly once, by Dispose or by the finaliser.</summary>
public class LifetimeTests
{
    [Fact]
    public void DisposingTwiceReleasesOnce()
    {
        long strayBefore = LifetimeCounters.StrayFrees();
        var exporter = new MgdLmxExporter();
        long serial = LifetimeCounters.LastCreated();
        Assert.Equal(0, LifetimeCounters.ReleaseCount(serial));

        exporter.Dispose();
        Assert.Equal(1, LifetimeCounters.ReleaseCount(serial));
        exporter.Dispose();
        CollectFully();

        Assert.Equal(1, LifetimeCounters.ReleaseCount(serial));
        Assert.Equal(strayBefore, LifetimeCounters.StrayFrees());
        GC.KeepAlive(exporter);
    }

    [Fact]
    public void DisposingFromManyThreadsAtOnceReleasesOnce()
    {
        long strayBefore = LifetimeCounters.StrayFrees();
        for (int round = 0; round < 20; round++)
        {
            var exporter = new MgdLmxExporter();
            long serial = LifetimeCounters.LastCreated();
            using var go = new ManualResetEventSlim();
            var threads = Enumerable.Range(0, 8).Select(_ => new Thread(() =>
            {
                go.Wait();
                exporter.Dispose();
            })).ToList();
            threads.ForEach(t => t.Start());
            go.Set();
            threads.ForEach(t => t.Join());
            Assert.Equal(1, LifetimeCounters.ReleaseCount(serial));
        }
        Assert.Equal(strayBefore, LifetimeCounters.StrayFrees());
    }

    [Fact]
    public void ADroppedInstanceIsFinalisedAndReleasedOnce()
    {
        long serial = CreateAndDrop();
        for (int i = 0; i < 20 && LifetimeCounters.ReleaseCount(serial) == 0; i++)
        {
            CollectFully();
        }
        CollectFully();
        Assert.Equal(1, LifetimeCounters.ReleaseCount(serial));
    }

    [Fact]
    public void ADisposedInstanceIsNotFinalised()
    {
        var finalised = new StrongBox<bool>();
        DisposeProbe(finalised, out long serial);
        CollectFully();
        CollectFully();
        Assert.False(finalised.Value);
        Assert.Equal(1, LifetimeCounters.ReleaseCount(serial));

        // The probe itself: an instance that is only dropped is finalised.
        var dropped = new StrongBox<bool>();
        DropProbe(dropped);
        for (int i = 0; i < 20 && !dropped.Value; i++)
        {
            CollectFully();
        }
        Assert.True(dropped.Value);
    }

    [MethodImpl(MethodImplOptions.NoInlining)]
    private static long CreateAndDrop()
    {
        var exporter = new MgdLmxExporter();
        exporter.AddTriangle(0, 0, 0, 1, 0, 0, 0, 1, 0, -1);
        return LifetimeCounters.LastCreated();
    }

    [MethodImpl(MethodImplOptions.NoInlining)]
    private static void DisposeProbe(StrongBox<bool> finalised, out long serial)
    {
        var probe = new FinaliserProbe(finalised);
        serial = LifetimeCounters.LastCreated();
        probe.Dispose();
    }

    [MethodImpl(MethodImplOptions.NoInlining)]
    private static void DropProbe(StrongBox<bool> finalised) => _ = new FinaliserProbe(finalised);

    private static void CollectFully()
    {
        GC.Collect();
        GC.WaitForPendingFinalizers();
        GC.Collect();
    }

    /// <summary>Records whether the runtime finalised it.</summary>
    private sealed class FinaliserProbe : MgdLmxExporter
    {
        private readonly StrongBox<bool> m_finalised;

        public FinaliserProbe(StrongBox<bool> finalised) => m_finalised = finalised;

        ~FinaliserProbe() => m_finalised.Value = true;
    }
}
