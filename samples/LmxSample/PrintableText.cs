using System.Globalization;
using System.Text;

namespace LmxSample;

/// <summary>
/// Texts printed one to a line (paths above all) with their control characters written out, as
/// lmx-render prints its paths: line feed, carriage return and tab as \n, \r and \t, the other C0
/// controls and DEL as \xHH, the C1 controls as \u00HH. A form to show, not one to read back.
/// </summary>
public static class PrintableText
{
    public static string Of(string text)
    {
        if (!text.Any(char.IsControl))
        {
            return text;
        }
        var shown = new StringBuilder(text.Length + 8);
        foreach (char c in text)
        {
            shown.Append(c switch
            {
                '\n' => "\\n",
                '\r' => "\\r",
                '\t' => "\\t",
                < '\u0020' or '\u007f' => "\\x" + ((int)c).ToString("x2", CultureInfo.InvariantCulture),
                >= '\u0080' and <= '\u009f' => "\\u" + ((int)c).ToString("x4", CultureInfo.InvariantCulture),
                _ => c.ToString(),
            });
        }
        return shown.ToString();
    }
}
