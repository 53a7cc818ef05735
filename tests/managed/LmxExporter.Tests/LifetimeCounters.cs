using System.Runtime.InteropServices;

namespace LmxExporter.Tests;

/// <summary>
/// The counters of the counting build of liblmxexporter.so, which this project loads in place of the
/// product's: per exporter, how often it was released.
/// </summary>
internal static partial class LifetimeCounters
{
    /// <summary>The serial of the native exporter last created on this thread.</summary>
    [LibraryImport("liblmxexporter", EntryPoint = "lmx_test_last_created")]
    internal static partial long LastCreated();

    /// <summary>How often the exporter with this serial was released; -1 for an unknown serial.</summary>
    [LibraryImport("liblmxexporter", EntryPoint = "lmx_test_release_count")]
    internal static partial int ReleaseCount(long serial);

    /// <summary>Frees of pointers that were no live exporter (a second release, say).</summary>
    [LibraryImport("liblmxexporter", EntryPoint = "lmx_test_stray_frees")]
    internal static partial long StrayFrees();
}
