namespace LmxSample;

/// <summary>A failure the user can act on; its message is the one line the sample prints.</summary>
public sealed class SampleException : Exception
{
    public SampleException(string message)
        : base(message)
    {
    }

    /// <summary>The first line of a message, for the one-line error report.</summary>
    public static string FirstLine(string message)
    {
        string line = message.Split('\n', 2)[0].TrimEnd('\r', ' ');
        return line.Length > 0 ? line : "unknown failure";
    }
}
