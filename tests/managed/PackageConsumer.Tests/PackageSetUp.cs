using PackageConsumer.Tests;

[assembly: AssemblyFixture(typeof(PackageSetUp))]

namespace PackageConsumer.Tests;

/// <summary>The package of this version, packed once from both native builds.</summary>
public sealed class PackageSetUp : ProgramsWork
{
    public PackageSetUp()
    {
        Checkout.RequireBuilt("build the Linux and the Windows build (the linux and mingw presets)",
            Path.Combine(Checkout.Build, "tools/lmx-inspect/lmx-inspect"),
            Path.Combine(Checkout.Build, "host", $"liblmxexporter-{Checkout.Version}.so"),
            Path.Combine(Checkout.WinBuild, "bin", $"liblmxexporter-{Checkout.Version}.dll"));
        Feed = new PackageFeed(this["feed"], "package-consumer-packages");
        Packing = Feed.Pack(Checkout.Version, Path.Combine(Checkout.Build, "host"), Path.Combine(Checkout.WinBuild, "bin"));
    }

    public PackageFeed Feed { get; }

    /// <summary>The run of dotnet pack that made the package.</summary>
    public ProgramRun Packing { get; }
}
