using System;
using System.IO;

namespace LmxExporterMgd
{
    /// <summary>
    /// Checks, before a native file is loaded, that it holds everything the system's loader will map
    /// from it: an ELF file's segments (Linux) or a PE file's sections (Windows) lie within the file.
    /// A file cut short (a failed copy) is mapped past its end, and the first touch of a page beyond
    /// the end kills the process (SIGBUS inside <c>dlopen</c>) instead of failing the load.
    /// </summary>
    internal static class NativeImageCheck
    {
        /// <summary>Why the file cannot be loaded as it is, or null when its layout lies within it.</summary>
        internal static string? Damage(string path, bool windows)
        {
            try
            {
                using var file = new FileStream(path, FileMode.Open, FileAccess.Read, FileShare.ReadWrite | FileShare.Delete);
                return windows ? PeDamage(file) : ElfDamage(file);
            }
            catch (Exception e) when (e is IOException || e is UnauthorizedAccessException)
            {
                return $"cannot be read: {e.Message}";
            }
        }

        // ELF64, little-endian: the header, the program header table, and each segment's bytes in the file.
        private static string? ElfDamage(FileStream file)
        {
            long size = file.Length;
            byte[] header = new byte[64];
            if (!ReadAt(file, 0, header))
            {
                return $"damaged: {size} bytes, too short for an ELF header";
            }
            if (header[0] != 0x7F || header[1] != (byte)'E' || header[2] != (byte)'L' || header[3] != (byte)'F')
            {
                return "damaged: not an ELF file";
            }
            if (header[4] != 2 || header[5] != 1)
            {
                return "damaged: not a 64-bit little-endian ELF file";
            }
            ulong tableOffset = U64(header, 32);
            int entrySize = U16(header, 54);
            int count = U16(header, 56);
            if (count == 0)
            {
                return "damaged: an ELF file without program headers";
            }
            if (entrySize < 56)
            {
                return $"damaged: program headers of {entrySize} bytes";
            }
            ulong tableBytes = (ulong)entrySize * (ulong)count;
            byte[] table;
            if (!Within(tableOffset, tableBytes, size) || !ReadAt(file, (long)tableOffset, table = new byte[tableBytes]))
            {
                return $"damaged: cut short at {size} bytes, before the end of its program headers";
            }
            for (int i = 0; i < count; i++)
            {
                int entry = i * entrySize;
                ulong offset = U64(table, entry + 8);
                ulong bytes = U64(table, entry + 32);
                if (!Within(offset, bytes, size))
                {
                    return $"damaged: cut short at {size} bytes, before the end of segment {i} ({bytes} bytes at {offset})";
                }
            }
            return null;
        }

        // PE32+: the DOS stub's pointer, the signature, the optional header, the headers' size and each
        // section's raw bytes in the file.
        private static string? PeDamage(FileStream file)
        {
            long size = file.Length;
            byte[] dos = new byte[64];
            if (!ReadAt(file, 0, dos))
            {
                return $"damaged: {size} bytes, too short for a PE header";
            }
            if (dos[0] != (byte)'M' || dos[1] != (byte)'Z')
            {
                return "damaged: not a PE file";
            }
            long peOffset = U32(dos, 0x3C);
            byte[] coff = new byte[24];
            if (!ReadAt(file, peOffset, coff))
            {
                return $"damaged: cut short at {size} bytes, before the end of its PE header";
            }
            if (coff[0] != (byte)'P' || coff[1] != (byte)'E' || coff[2] != 0 || coff[3] != 0)
            {
                return "damaged: not a PE file";
            }
            int sections = U16(coff, 6);
            int optionalSize = U16(coff, 20);
            if (optionalSize < 64)
            {
                return $"damaged: an optional header of {optionalSize} bytes";
            }
            byte[] optional = new byte[optionalSize];
            long optionalOffset = peOffset + coff.Length;
            if (!ReadAt(file, optionalOffset, optional))
            {
                return $"damaged: cut short at {size} bytes, before the end of its optional header";
            }
            long headers = U32(optional, 60);
            if (headers > size)
            {
                return $"damaged: cut short at {size} bytes, before the end of its headers ({headers} bytes)";
            }
            byte[] table = new byte[40 * sections];
            if (!ReadAt(file, optionalOffset + optionalSize, table))
            {
                return $"damaged: cut short at {size} bytes, before the end of its section table";
            }
            for (int i = 0; i < sections; i++)
            {
                ulong bytes = U32(table, 40 * i + 16);
                ulong offset = U32(table, 40 * i + 20);
                if (!Within(offset, bytes, size))
                {
                    return $"damaged: cut short at {size} bytes, before the end of section {i} ({bytes} bytes at {offset})";
                }
            }
            return null;
        }

        // Whether bytes bytes at offset end within a file of size bytes, without overflow.
        private static bool Within(ulong offset, ulong bytes, long size) =>
            offset <= (ulong)size && bytes <= (ulong)size - offset;

        // Fills buffer from offset; false when the file ends first.
        private static bool ReadAt(FileStream file, long offset, byte[] buffer)
        {
            if (offset < 0 || offset > file.Length - buffer.Length)
            {
                return false;
            }
            file.Position = offset;
            int done = 0;
            while (done < buffer.Length)
            {
                int read = file.Read(buffer, done, buffer.Length - done);
                if (read == 0)
                {
                    return false;
                }
                done += read;
            }
            return true;
        }

        private static int U16(byte[] b, int at) => b[at] | (b[at + 1] << 8);

        private static uint U32(byte[] b, int at) => (uint)(U16(b, at) | (U16(b, at + 2) << 16));

        private static ulong U64(byte[] b, int at) => U32(b, at) | ((ulong)U32(b, at + 4) << 32);
    }
}
