using System.Runtime.CompilerServices;
using LmxExporterMgd;

namespace LmxExporter.Tests;

/// <summary>
/// An instance's last call keeps it alive until the native call returns: collections forced from
/// another thread never finalise it in the middle of that call.
/// </summary>
public class FinalisationRaceTests
{
    private const int Calls = 5000;

    // Long enough that copying it to unmanaged memory leaves a wide window after the handle is read.
    private static readonly string LongName = new('m', 200_000);

    [Fact]
    public void ALastCallIsNeverCutShortByTheFinaliser()
    {
        int failures = 0;
        string? firstFailure = null;
        using var stop = new ManualResetEventSlim();
        var collector = new Thread(() =>
        {
            while (!stop.IsSet)
            {
                GC.Collect();
                GC.WaitForPendingFinalizers();
            }
        });
        collector.Start();
        try
        {
            for (int i = 0; i < Calls; i++)
            {
                try
                {
                    LastCall(i % 3);
                }
                catch (Exception e)
                {
                    failures++;
                    firstFailure ??= e.ToString();
                }
            }
        }
        finally
        {
            stop.Set();
            collector.Join();
        }
        Assert.True(failures == 0, $"{failures} of {Calls} last calls failed; the first: {firstFailure}");
    }

    // Nothing refers to the instance once its last call has begun.
    [MethodImpl(MethodImplOptions.NoInlining)]
    private static void LastCall(int kind)
    {
        switch (kind)
        {
            case 0:
                new MgdLmxExporter().AddMaterial(LongName, 0.5, 0.5, 0.5, 0);
                break;
            case 1:
                new MgdLmxExporter().AddHeliodon(LongName, 0.8, 0.2, 1);
                break;
            default:
                new MgdLmxExporter().AddView(LongName, true, true, 0, 100, 0, 0, 0, 1, 0, 0, 0, 0, 1);
                break;
        }
    }
}
