using System.Buffers.Binary;
using System.Reflection;
using LmxExporterMgd;

namespace LmxExporter.Tests;

/// <summary>
/// A native file cut short is found damaged before the system's loader maps it (on Linux a mapping
/// past the file's end kills the process inside dlopen); a whole one passes.
/// </summary>
public class NativeImageCheckTests
{
    private static readonly MethodInfo Damage = typeof(MgdLmxExporter).Assembly
        .GetType("LmxExporterMgd.NativeImageCheck", throwOnError: true)!
        .GetMethod("Damage", BindingFlags.NonPublic | BindingFlags.Static)!;

    // ELF: the native library beside the tests, off Windows. PE: the native library on Windows, a
    // managed assembly elsewhere.
    private static readonly string[] Kinds = OperatingSystem.IsWindows() ? new[] { "PE" } : new[] { "ELF", "PE" };

    public static TheoryData<string, string> Cuts
    {
        get
        {
            var cuts = new TheoryData<string, string>();
            foreach (string kind in Kinds)
            {
                foreach (string cut in kind == "ELF" ? new[] { "0", "3", "63", "64", "4096", "end-1" } : new[] { "0", "63", "200", "400", "end-1" })
                {
                    cuts.Add(kind, cut);
                }
            }
            return cuts;
        }
    }

    public static TheoryData<string> KindsHere => new(Kinds);

    [Theory]
    [MemberData(nameof(Cuts))]
    public void AFileCutShortIsDamaged(string kind, string cut)
    {
        using var folder = new TemporaryFolder();
        byte[] whole = File.ReadAllBytes(Sample(kind));
        int length = cut == "end-1" ? MappedEnd(whole, kind) - 1 : int.Parse(cut);
        string path = folder["cut"];
        File.WriteAllBytes(path, whole.AsSpan(0, length).ToArray());
        string? damage = Check(path, kind);
        Assert.NotNull(damage);
        Assert.StartsWith("damaged: ", damage);
    }

    [Theory]
    [MemberData(nameof(KindsHere))]
    public void AWholeFilePassesAndAnotherKindIsDamaged(string kind)
    {
        Assert.Null(Check(Sample(kind), kind));
        using var folder = new TemporaryFolder();
        // What follows the mapped part (an ELF file's section headers and debug information) may go.
        byte[] whole = File.ReadAllBytes(Sample(kind));
        File.WriteAllBytes(folder["mapped part"], whole.AsSpan(0, MappedEnd(whole, kind)).ToArray());
        Assert.Null(Check(folder["mapped part"], kind));

        File.WriteAllText(folder["text"], "not a library, and longer than the headers that the check reads first: " + new string('x', 100));
        Assert.Equal($"damaged: not a{(kind == "ELF" ? "n ELF" : " PE")} file", Check(folder["text"], kind));
        string other = kind == "ELF" ? "PE" : "ELF";
        if (Kinds.Contains(other))
        {
            Assert.StartsWith("damaged: not a", Check(Sample(other), kind));
        }
    }

    // Where the last byte the loader maps from the file ends: the end of the furthest ELF segment or
    // PE section.
    private static int MappedEnd(byte[] file, string kind)
    {
        ReadOnlySpan<byte> f = file;
        long end = 0;
        if (kind == "ELF")
        {
            long table = (long)BinaryPrimitives.ReadUInt64LittleEndian(f[32..]);
            int size = BinaryPrimitives.ReadUInt16LittleEndian(f[54..]);
            int count = BinaryPrimitives.ReadUInt16LittleEndian(f[56..]);
            for (int i = 0; i < count; i++)
            {
                ReadOnlySpan<byte> entry = f[(int)(table + i * size)..];
                end = Math.Max(end, (long)(BinaryPrimitives.ReadUInt64LittleEndian(entry[8..]) + BinaryPrimitives.ReadUInt64LittleEndian(entry[32..])));
            }
        }
        else
        {
            int pe = BinaryPrimitives.ReadInt32LittleEndian(f[0x3C..]);
            int sections = BinaryPrimitives.ReadUInt16LittleEndian(f[(pe + 6)..]);
            int table = pe + 24 + BinaryPrimitives.ReadUInt16LittleEndian(f[(pe + 20)..]);
            for (int i = 0; i < sections; i++)
            {
                ReadOnlySpan<byte> section = f[(table + 40 * i)..];
                end = Math.Max(end, BinaryPrimitives.ReadUInt32LittleEndian(section[16..]) + (long)BinaryPrimitives.ReadUInt32LittleEndian(section[20..]));
            }
        }
        return (int)end;
    }

    private static string? Check(string path, string kind) => (string?)Damage.Invoke(null, new object[] { path, kind == "PE" });

    private static string Sample(string kind)
    {
        string native = Path.Combine(AppContext.BaseDirectory, typeof(DocumentationTests).Assembly
            .GetCustomAttributes<AssemblyMetadataAttribute>().Single(a => a.Key == "LmxNativeLibrary").Value
            + (OperatingSystem.IsWindows() ? ".dll" : ".so"));
        bool elf = kind == "ELF";
        if (elf == !OperatingSystem.IsWindows())
        {
            return native;
        }
        return typeof(MgdLmxExporter).Assembly.Location;
    }
}
