using System.Buffers.Binary;
using System.Reflection.PortableExecutable;
using System.Text;

namespace Package.Tests;

/// <summary>
/// The sections of a native file as its header lists them: an ELF64 library (section headers, names
/// from the section-name table) or a PE32+ DLL (section table, long names from the COFF string
/// table, as mingw writes ".debug_info" and ".gnu_debuglink").
/// </summary>
public sealed class NativeImage
{
    public sealed record Section(string Name, long Offset, long Size, bool HasContents);

    private readonly byte[] m_bytes;

    private NativeImage(byte[] bytes, IReadOnlyList<Section> sections)
    {
        m_bytes = bytes;
        Sections = sections;
    }

    public IReadOnlyList<Section> Sections { get; }

    /// <summary>Sections of debug information (DWARF's .debug_*, or their compressed .zdebug_*).</summary>
    public IEnumerable<string> DebugSections =>
        Sections.Where(s => s.Name.StartsWith(".debug", StringComparison.Ordinal) || s.Name.StartsWith(".zdebug", StringComparison.Ordinal))
            .Select(s => s.Name);

    /// <summary>
    /// The .gnu_debuglink section's file name and CRC-32 of that file: the name, zero-terminated and
    /// padded to four bytes, then the checksum (little-endian on x64); null where there is none.
    /// </summary>
    public (string FileName, uint Crc)? DebugLink
    {
        get
        {
            Section? link = Sections.FirstOrDefault(s => s.Name == ".gnu_debuglink");
            if (link is null)
            {
                return null;
            }
            ReadOnlySpan<byte> contents = m_bytes.AsSpan(checked((int)link.Offset), checked((int)link.Size));
            int end = contents.IndexOf((byte)0);
            int crcAt = (end + 4) & ~3;
            return (Encoding.UTF8.GetString(contents[..end]), BinaryPrimitives.ReadUInt32LittleEndian(contents.Slice(crcAt, 4)));
        }
    }

    public static NativeImage Read(byte[] bytes)
    {
        if (bytes.Length >= 4 && bytes[0] == 0x7F && bytes[1] == (byte)'E' && bytes[2] == (byte)'L' && bytes[3] == (byte)'F')
        {
            return new NativeImage(bytes, ElfSections(bytes));
        }
        if (bytes.Length >= 2 && bytes[0] == (byte)'M' && bytes[1] == (byte)'Z')
        {
            return new NativeImage(bytes, PeSections(bytes));
        }
        throw new InvalidDataException("neither an ELF nor a PE file");
    }

    private static List<Section> ElfSections(byte[] bytes)
    {
        if (bytes[4] != 2 || bytes[5] != 1)
        {
            throw new InvalidDataException("not a little-endian ELF64 file");
        }
        ReadOnlySpan<byte> file = bytes;
        long tableAt = checked((long)BinaryPrimitives.ReadUInt64LittleEndian(file[0x28..]));
        int entrySize = BinaryPrimitives.ReadUInt16LittleEndian(file[0x3A..]);
        int count = BinaryPrimitives.ReadUInt16LittleEndian(file[0x3C..]);
        int namesIndex = BinaryPrimitives.ReadUInt16LittleEndian(file[0x3E..]);
        ReadOnlySpan<byte> Header(int i) => bytes.AsSpan(checked((int)(tableAt + (long)i * entrySize)), entrySize);
        ReadOnlySpan<byte> namesHeader = Header(namesIndex);
        int namesAt = checked((int)BinaryPrimitives.ReadUInt64LittleEndian(namesHeader[24..]));
        var sections = new List<Section>();
        for (int i = 0; i < count; i++)
        {
            ReadOnlySpan<byte> header = Header(i);
            int nameAt = namesAt + (int)BinaryPrimitives.ReadUInt32LittleEndian(header);
            const uint NoBits = 8;  // SHT_NOBITS: the section takes no room in the file
            uint type = BinaryPrimitives.ReadUInt32LittleEndian(header[4..]);
            sections.Add(new Section(ZeroTerminated(file[nameAt..]),
                checked((long)BinaryPrimitives.ReadUInt64LittleEndian(header[24..])),
                checked((long)BinaryPrimitives.ReadUInt64LittleEndian(header[32..])), type != NoBits));
        }
        return sections;
    }

    private static List<Section> PeSections(byte[] bytes)
    {
        using var reader = new PEReader(new MemoryStream(bytes));
        CoffHeader coff = reader.PEHeaders.CoffHeader;
        // The string table follows the symbol table (18 bytes a symbol); a name "/n" is its offset n.
        long strings = coff.PointerToSymbolTable + 18L * coff.NumberOfSymbols;
        var sections = new List<Section>();
        foreach (SectionHeader header in reader.PEHeaders.SectionHeaders)
        {
            string name = header.Name;
            if (name.StartsWith('/') && int.TryParse(name.AsSpan(1), out int offset) && coff.PointerToSymbolTable != 0)
            {
                name = ZeroTerminated(bytes.AsSpan(checked((int)(strings + offset))));
            }
            // VirtualSize is the contents' own size; the raw data is padded to the file alignment.
            long size = header.VirtualSize != 0 ? Math.Min(header.VirtualSize, header.SizeOfRawData) : header.SizeOfRawData;
            sections.Add(new Section(name, header.PointerToRawData, size, header.SizeOfRawData != 0));
        }
        return sections;
    }

    private static string ZeroTerminated(ReadOnlySpan<byte> bytes)
    {
        int end = bytes.IndexOf((byte)0);
        return Encoding.UTF8.GetString(end < 0 ? bytes : bytes[..end]);
    }
}
