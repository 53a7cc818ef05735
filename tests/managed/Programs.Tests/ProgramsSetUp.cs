using Programs.Tests;

[assembly: AssemblyFixture(typeof(ProgramsSetUp))]

namespace Programs.Tests;

/// <summary>A work folder for the programs' builds and one Wine session for their runs.</summary>
public sealed class ProgramsSetUp : IDisposable
{
    private readonly TemporaryFolder m_work = new();
    private readonly Wine.Session m_wine = new();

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
