using System.Runtime.InteropServices;

namespace LmxSample;

/// <summary>Which file a path names, once its symbolic links are followed.</summary>
public static class FileIdentity
{
    // More links than this in one path is a loop (the limit Linux uses).
    private const int MaxLinks = 40;

    /// <summary>
    /// The full path of <paramref name="path"/> with every symbolic link on it followed, those of the
    /// folders on the way included, as the system follows them; a part that does not exist is kept.
    /// </summary>
    /// <exception cref="IOException">The links loop.</exception>
    public static string RealPath(string path)
    {
        int links = 0;
        // Not Path.GetFullPath: it drops "link/.." before the link is followed.
        return Resolve(Path.IsPathFullyQualified(path) ? path : Path.Combine(Environment.CurrentDirectory, path), ref links);
    }

    /// <summary>True when both paths name one existing file: through links, and through hard links where the system tells.</summary>
    public static bool SameFile(string a, string b)
    {
        if (!File.Exists(a) || !File.Exists(b))
        {
            return false;
        }
        if (OperatingSystem.IsLinux() && DeviceAndInode(a) is { } first && DeviceAndInode(b) is { } second)
        {
            return first == second;
        }
        return string.Equals(RealPath(a), RealPath(b), OperatingSystem.IsWindows() ? StringComparison.OrdinalIgnoreCase : StringComparison.Ordinal);
    }

    private static string Resolve(string fullPath, ref int links)
    {
        string current = Path.GetPathRoot(fullPath)!;
        var parts = new LinkedList<string>(Parts(fullPath));
        while (parts.First is { } first)
        {
            string part = first.Value;
            parts.RemoveFirst();
            if (part == ".")
            {
                continue;
            }
            if (part == "..")
            {
                // current holds no link, so its parent is the one the system would take.
                current = Path.GetDirectoryName(current) ?? current;
                continue;
            }
            string next = Path.Combine(current, part);
            if (new FileInfo(next).LinkTarget is not string target)
            {
                current = next;
                continue;
            }
            if (++links > MaxLinks)
            {
                throw new IOException($"too many symbolic links in '{fullPath}'");
            }
            // The link's own path goes on from where it stands, or from its root.
            if (Path.IsPathRooted(target))
            {
                current = Path.GetPathRoot(Path.GetFullPath(target))!;
            }
            foreach (string p in Parts(target).Reverse())
            {
                parts.AddFirst(p);
            }
        }
        return current;
    }

    private static string[] Parts(string path) =>
        path[Path.GetPathRoot(path)!.Length..].Split(
            [Path.DirectorySeparatorChar, Path.AltDirectorySeparatorChar], StringSplitOptions.RemoveEmptyEntries);

    private static (ulong Device, ulong Inode)? DeviceAndInode(string path)
    {
        // struct stat of Linux on x86-64 and arm64 begins with st_dev and st_ino, 64 bits each.
        var buffer = new byte[256];
        try
        {
            if (stat(path, buffer) != 0)
            {
                return null;
            }
        }
        catch (EntryPointNotFoundException)
        {
            // A C library older than glibc 2.33 exports no stat(): the resolved paths decide.
            return null;
        }
        return (BitConverter.ToUInt64(buffer, 0), BitConverter.ToUInt64(buffer, 8));
    }

    [DllImport("libc", SetLastError = true)]
    private static extern int stat([MarshalAs(UnmanagedType.LPUTF8Str)] string path, byte[] buffer);
}
