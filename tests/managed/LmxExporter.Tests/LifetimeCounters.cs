using System.Reflection;
using System.Runtime.InteropServices;

namespace LmxExporter.Tests;

/// <summary>
/// The counters of the counting build of the package's native file, which this project loads in
/// place of the product's: per exporter, how often it was released. The file beside the tests is
/// the one the class loaded, so these calls reach the same counters.
/// </summary>
internal static unsafe class LifetimeCounters
{
    private static readonly IntPtr Library = NativeLibrary.Load(Path.Combine(AppContext.BaseDirectory,
        typeof(LifetimeCounters).Assembly.GetCustomAttributes<AssemblyMetadataAttribute>()
            .Single(a => a.Key == "LmxNativeLibrary").Value + (OperatingSystem.IsWindows() ? ".dll" : ".so")));

    /// <summary>The serial of the native exporter last created on this thread.</summary>
    internal static long LastCreated() =>
        ((delegate* unmanaged[Cdecl]<long>)NativeLibrary.GetExport(Library, "lmx_test_last_created"))();

    /// <summary>How often the exporter with this serial was released; -1 for an unknown serial.</summary>
    internal static int ReleaseCount(long serial) =>
        ((delegate* unmanaged[Cdecl]<long, int>)NativeLibrary.GetExport(Library, "lmx_test_release_count"))(serial);

    /// <summary>Frees of pointers that were no live exporter (a second release, say).</summary>
    internal static long StrayFrees() =>
        ((delegate* unmanaged[Cdecl]<long>)NativeLibrary.GetExport(Library, "lmx_test_stray_frees"))();
}
