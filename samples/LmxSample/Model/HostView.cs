namespace LmxSample.Model;

/// <summary>
/// A view as the host sends it. <see cref="ViewDirection"/> points from the model back towards the
/// eye; <see cref="SunSettingIndex"/> is a position in <see cref="HostModel.SunSettings"/>.
/// </summary>
public sealed record HostView(
    string Name,
    bool IsActive,
    bool IsPerspective,
    int SunSettingIndex,
    int Scale,
    HostVector EyePosition,
    HostVector ViewDirection,
    HostVector UpDirection);
