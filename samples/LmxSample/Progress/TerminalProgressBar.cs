using System.Diagnostics;

namespace LmxSample.Progress;

/// <summary>Progress on a terminal: the stages as lines, the sending as one bar redrawn in place.</summary>
public sealed class TerminalProgressBar : IExportProgress
{
    private static readonly TimeSpan RedrawInterval = TimeSpan.FromMilliseconds(100);

    private readonly TextWriter m_out;
    private readonly int m_width;
    private readonly Stopwatch m_sinceRedraw = new();
    private bool m_barShown;

    public TerminalProgressBar(TextWriter output, int columns)
    {
        m_out = output;
        m_width = Math.Clamp(columns - 50, 10, 40);
    }

    public void Stage(string message)
    {
        EndBar();
        m_out.WriteLine(PrintableText.Of(message));
    }

    public void Sent(long sent, long total)
    {
        bool complete = sent >= total;
        if (m_barShown && !complete && m_sinceRedraw.Elapsed < RedrawInterval)
        {
            return;
        }
        double fraction = total == 0 ? 1.0 : (double)sent / total;
        int filled = (int)(fraction * m_width);
        string bar = new string('#', filled) + new string('-', m_width - filled);
        m_out.Write($"\r  [{bar}] {(int)(fraction * 100),3}%  {sent:N0} of {total:N0} triangles");
        m_out.Flush();
        m_barShown = true;
        m_sinceRedraw.Restart();
    }

    public void End() => EndBar();

    private void EndBar()
    {
        if (m_barShown)
        {
            m_out.WriteLine();
            m_barShown = false;
        }
    }
}
