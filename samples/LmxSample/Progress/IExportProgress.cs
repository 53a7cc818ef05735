namespace LmxSample.Progress;

/// <summary>What the sample tells the user while it works.</summary>
public interface IExportProgress
{
    /// <summary>A new stage begins (reading, writing).</summary>
    void Stage(string message);

    /// <summary><paramref name="sent"/> of <paramref name="total"/> triangles have gone to the exporter.</summary>
    void Sent(long sent, long total);

    /// <summary>The work is over; what follows is the summary or an error.</summary>
    void End();
}
