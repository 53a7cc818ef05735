namespace LmxSample.House;

/// <summary>
/// A rectangular hole through a wall, in feet: from <see cref="Start"/> to <see cref="End"/> along the
/// wall, from <see cref="Bottom"/> to <see cref="Top"/> above its foot.
/// </summary>
public readonly record struct WallOpening(double Start, double End, double Bottom, double Top)
{
    public bool Contains(double along, double height) =>
        along > Start && along < End && height > Bottom && height < Top;
}
