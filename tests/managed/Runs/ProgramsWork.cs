using System;
using System.IO;

namespace LmxTesting;

/// <summary>
/// A work folder for the programs a test project builds and starts, for as long as the project's
/// tests run (an assembly fixture derives from it).
/// </summary>
public class ProgramsWork : IDisposable
{
    private readonly TemporaryFolder m_work = new();

    /// <summary>The path of name in the work folder.</summary>
    public string this[string name] => m_work[name];

    /// <summary>A new empty folder in the work folder.</summary>
    public string NewFolder(string name)
    {
        string folder = m_work[name];
        Directory.CreateDirectory(folder);
        return folder;
    }

    public void Dispose()
    {
        m_work.Dispose();
        GC.SuppressFinalize(this);
    }
}
