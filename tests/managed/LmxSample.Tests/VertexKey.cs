using System.Globalization;
using System.Numerics;
using LmxSample.Model;

namespace LmxSample.Tests;

/// <summary>
/// The exporter's vertex key, worked out here on its own: each coordinate as C's "%0.17f" prints it
/// (the exact decimal value of the double, rounded half to even at the 17th decimal, "-" whenever the
/// sign bit is set), the three joined by single spaces.
/// </summary>
public static class VertexKey
{
    private static readonly BigInteger TenTo17 = BigInteger.Pow(10, 17);

    public static string Of(HostVector v) => $"{Fixed17(v.X)} {Fixed17(v.Y)} {Fixed17(v.Z)}";

    /// <summary>How many vertices remain once those with equal keys are merged.</summary>
    public static int DistinctCount(IEnumerable<HostVector> vertices) => vertices.Select(Of).Distinct(StringComparer.Ordinal).Count();

    public static string Fixed17(double value)
    {
        long bits = BitConverter.DoubleToInt64Bits(value);
        bool negative = bits < 0;
        int biased = (int)((bits >> 52) & 0x7FF);
        long fraction = bits & ((1L << 52) - 1);
        if (biased == 0x7FF)
        {
            string special = fraction == 0 ? "inf" : "nan";
            return negative ? "-" + special : special;
        }

        // value = mantissa * 2^exponent exactly; the key needs round(value * 10^17).
        BigInteger mantissa = biased == 0 ? fraction : fraction | (1L << 52);
        int exponent = biased == 0 ? -1074 : biased - 1075;
        BigInteger scaled = mantissa * TenTo17;
        BigInteger units;
        if (exponent >= 0)
        {
            units = scaled << exponent;
        }
        else
        {
            units = scaled >> -exponent;
            BigInteger rest = scaled - (units << -exponent);
            int half = (rest << 1).CompareTo(BigInteger.One << -exponent);
            if (half > 0 || (half == 0 && !units.IsEven))
            {
                units += 1;
            }
        }

        string digits = units.ToString(CultureInfo.InvariantCulture).PadLeft(18, '0');
        string text = digits[..^17] + "." + digits[^17..];
        return negative ? "-" + text : text;
    }
}
