namespace LmxSample.Progress;

/// <summary>Progress as plain lines, for output that is not a terminal: one line per stage and per quarter sent.</summary>
public sealed class PlainProgress : IExportProgress
{
    private readonly TextWriter m_out;
    private int m_quartersShown;

    public PlainProgress(TextWriter output)
    {
        m_out = output;
    }

    public void Stage(string message)
    {
        m_out.WriteLine(PrintableText.Of(message));
    }

    public void Sent(long sent, long total)
    {
        int quarters = total == 0 ? 4 : (int)(4 * sent / total);
        if (quarters > m_quartersShown)
        {
            m_quartersShown = quarters;
            m_out.WriteLine($"  sent {sent:N0} of {total:N0} triangles ({25 * quarters}%)");
        }
    }

    public void End()
    {
    }
}
