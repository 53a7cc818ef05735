using PackageConsumer.Tests;

[assembly: AssemblyFixture(typeof(PackageSetUp))]

namespace PackageConsumer.Tests;

/// <summary>The package of this version, packed once from both native builds, and one Wine session.</summary>
public sealed class PackageSetUp : IDisposable
{
    private readonly TemporaryFolder m_work = new();
    private readonly Wine.Session m_wine;

    public PackageSetUp()
    {
        Checkout.RequireBuilt("build the Linux and the Windows build (the linux and mingw presets)",
            Path.Combine(Checkout.Build, "tools/lmx-inspect/lmx-inspect"),
            Path.Combine(Checkout.Build, "host", $"liblmxexporter-{Checkout.Version}.so"),
            Path.Combine(Checkout.WinBuild, "bin", $"liblmxexporter-{Checkout.Version}.dll"));
        Feed = new PackageFeed(m_work["feed"], "package-consumer-packages");
        Packing = Feed.Pack(Checkout.Version, Path.Combine(Checkout.Build, "host"), Path.Combine(Checkout.WinBuild, "bin"));
        m_wine = new Wine.Session();
    }

    public PackageFeed Feed { get; }

    /// <summary>The run of dotnet pack that made the package.</summary>
    public ProgramRun Packing { get; }

    /// <summary>A new empty folder in the work folder.</summary>
    public string NewFolder(string name)
    {
        string folder = m_work[name];
        Directory.CreateDirectory(folder);
        return folder;
    }

    public void Dispose()
    {
        m_wine.Dispose();
        m_work.Dispose();
    }
}
