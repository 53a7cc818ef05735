using LmxSample.Model;

namespace LmxSample;

/// <summary>The two views a model without views of its own gets: a perspective and a plan.</summary>
public static class DefaultViews
{
    /// <summary>The scale given to parallel views (1:100).</summary>
    public const int ParallelScale = 100;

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
        HostVector eye = centre + back * (2.0 * diagonal);
        HostVector up = (HostVector.UnitZ - back * HostVector.Dot(HostVector.UnitZ, back)).Normalized();
        var perspective = new HostView("3D View", IsActive: true, IsPerspective: true, sunSettingIndex,
            Scale: 1, eye, back, up);

        var topEye = new HostVector(centre.X, centre.Y, bounds.Max.Z + diagonal);
        var top = new HostView("Top", IsActive: false, IsPerspective: false, sunSettingIndex, ParallelScale,
            topEye, HostVector.UnitZ, new HostVector(0, 1, 0));

        return [perspective, top];
    }
}
