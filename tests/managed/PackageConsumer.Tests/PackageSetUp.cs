using PackageConsumer.Tests;

[assembly: AssemblyFixture(typeof(PackageSetUp))]

namespace PackageConsumer.Tests;

/// <summary>The package of this version as scripts/pack.sh wrote it, in a feed of its own.</summary>
public sealed class PackageSetUp : ProgramsWork
{
    public PackageSetUp()
    {
        Checkout.RequireBuilt("build the Linux and the Windows build (the linux and mingw presets)",
            Path.Combine(Checkout.Build, "tools/lmx-inspect/lmx-inspect"),
            Path.Combine(Checkout.Build, "host", $"liblmxexporter-{Checkout.Version}.so"),
            Path.Combine(Checkout.WinBuild, "bin", $"liblmxexporter-{Checkout.Version}.dll"));
        Feed = new PackageFeed(this["feed"], "package-consumer-packages");
        Feed.AddPackedPackage();
    }

    public PackageFeed Feed { get; }
}
