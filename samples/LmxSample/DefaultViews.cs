using LmxSample.Model;

namespace LmxSample;

/// <summary>The two views a model without views of its own gets: a perspective and a plan.</summary>
public static class DefaultViews
{
    /// <summary>The scale given to parallel views (1:100).</summary>
    public const int ParallelScale = 100;

    /// <summary>
    /// The picture a perspective is framed for: lmx-render's default of 16:9, seen through the
    /// document's 75 mm lens on film 24 mm high (18.2 degrees across the height, 31.8 across the width).
    /// </summary>
    public const double PictureAspect = 16.0 / 9.0;
    private const double HalfHeightSlope = 12.0 / 75.0;

    /// <summary>The share of the picture's half-width and half-height the model may take: a margin of 5% on each side.</summary>
    private const double Fill = 0.9;

    /// <summary>
    /// An active perspective from above the south-west corner, looking at the box's centre, and a
    /// parallel top view; both frame <paramref name="bounds"/>.
    /// </summary>
    public static IReadOnlyList<HostView> Framing(HostBounds bounds, int sunSettingIndex)
    {
        HostVector centre = bounds.Center;
        // A model of no extent still gets views that look at it from somewhere.
        double diagonal = Math.Max(bounds.Size.Length, 1.0);

        HostVector back = new HostVector(-1.0, -1.0, 0.8).Normalized();
        HostVector up = UpFor(back);
        var perspective = new HostView("3D View", IsActive: true, IsPerspective: true, sunSettingIndex,
            Scale: 1, PerspectiveEye(bounds, back), back, up);

        var topEye = new HostVector(centre.X, centre.Y, bounds.Max.Z + diagonal);
        var top = new HostView("Top", IsActive: false, IsPerspective: false, sunSettingIndex, ParallelScale,
            topEye, HostVector.UnitZ, new HostVector(0, 1, 0));

        return [perspective, top];
    }

    /// <summary>The up direction of a view whose direction is <paramref name="back"/>: +Z made perpendicular to it.</summary>
    public static HostVector UpFor(HostVector back) =>
        (HostVector.UnitZ - back * HostVector.Dot(HostVector.UnitZ, back)).Normalized();

    /// <summary>
    /// Where a perspective looking along -<paramref name="back"/> (back pointing from the model towards
    /// the eye), with +Z up, must stand so that every corner of <paramref name="bounds"/> falls inside
    /// a <see cref="PictureAspect"/> picture with the margin, the box's picture centred: as near as that allows.
    /// </summary>
    public static HostVector PerspectiveEye(HostBounds bounds, HostVector back)
    {
        HostVector sight = (back * -1.0).Normalized();
        HostVector up = UpFor(back);
        HostVector right = HostVector.Cross(sight, up);
        double halfWidth = HalfHeightSlope * PictureAspect * Fill, halfHeight = HalfHeightSlope * Fill;

        // In the view's axes a corner (x, y, z) lies in the picture of an eye at (ex, ey, ez) when
        // |x - ex| <= (z - ez) halfWidth and |y - ey| <= (z - ez) halfHeight. Across each axis the two
        // sides' tightest corners fix how far back the eye must stand and where between them.
        double right1 = double.MinValue, left1 = double.MinValue, top1 = double.MinValue, bottom1 = double.MinValue;
        for (int k = 0; k < 8; k++)
        {
            var corner = new HostVector((k & 4) != 0 ? bounds.Max.X : bounds.Min.X,
                (k & 2) != 0 ? bounds.Max.Y : bounds.Min.Y, (k & 1) != 0 ? bounds.Max.Z : bounds.Min.Z);
            double x = HostVector.Dot(corner, right), y = HostVector.Dot(corner, up), z = HostVector.Dot(corner, sight);
            right1 = Math.Max(right1, x - halfWidth * z);
            left1 = Math.Max(left1, -x - halfWidth * z);
            top1 = Math.Max(top1, y - halfHeight * z);
            bottom1 = Math.Max(bottom1, -y - halfHeight * z);
        }
        double ez = Math.Min(-(right1 + left1) / (2 * halfWidth), -(top1 + bottom1) / (2 * halfHeight));
        // A model of no extent is seen from a foot away.
        ez = Math.Min(ez, HostVector.Dot(bounds.Center, sight) - 1.0);
        double ex = (right1 - left1) / 2, ey = (top1 - bottom1) / 2;
        return right * ex + up * ey + sight * ez;
    }
}
