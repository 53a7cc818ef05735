using LmxSample.Model;

namespace LmxSample.Tests;

public class VertexKeyTests
{
    // Each expected text is what glibc's printf("%0.17f") printed for the value.
    [Theory]
    [InlineData(0.0, "0.00000000000000000")]
    [InlineData(-0.0, "-0.00000000000000000")]
    [InlineData(-2.5, "-2.50000000000000000")]
    [InlineData(1e-18, "0.00000000000000000")]
    [InlineData(-1e-18, "-0.00000000000000000")]
    [InlineData(0.000003814697265625, "0.00000381469726562")] // 2^-18: a tie, kept even
    [InlineData(-0.000003814697265625, "-0.00000381469726562")]
    [InlineData(0.000011444091796875, "0.00001144409179688")] // 3 * 2^-18: a tie, rounded up to even
    [InlineData(3.4694469519536142e-17, "0.00000000000000003")]
    [InlineData(0.1, "0.10000000000000001")]
    [InlineData(1.0 / 3.0, "0.33333333333333331")]
    [InlineData(-0.30000000000000004, "-0.30000000000000004")]
    [InlineData(123456789.123456789, "123456789.12345679104328156")]
    [InlineData(5e-324, "0.00000000000000000")]
    [InlineData(1e20, "100000000000000000000.00000000000000000")]
    public void Coordinates_print_as_c_prints_them(double value, string expected)
    {
        Assert.Equal(expected, VertexKey.Fixed17(value));
    }

    [Fact]
    public void Vertices_merge_exactly_when_their_texts_are_equal()
    {
        HostVector[] vertices =
        [
            new(1, 2, 3), new(1, 2, 3), new(1, 2, 3.0000000000000004),
            new(0, 0, 0), new(-0.0, 0, 0), new(1e-18, 0, 0), new(-1e-18, 0, 0),
        ];

        // (1, 2, 3) twice is one; (0, 0, 0) takes 1e-18, (-0.0, 0, 0) takes -1e-18.
        Assert.Equal(4, VertexKey.DistinctCount(vertices));
        Assert.Equal("1.00000000000000000 -2.50000000000000000 0.00000000000000000", VertexKey.Of(new HostVector(1, -2.5, 0)));
    }
}
