namespace LmxSample.Progress;

/// <summary>Passes the stages on and keeps quiet about the sending, for models sent in a blink.</summary>
public sealed class StagesOnlyProgress(IExportProgress inner) : IExportProgress
{
    public void Stage(string message) => inner.Stage(message);

    public void Sent(long sent, long total)
    {
    }

    public void End() => inner.End();
}
