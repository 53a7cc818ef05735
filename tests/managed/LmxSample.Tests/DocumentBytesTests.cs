using LmxSample.Gltf;
using LmxSample.House;
using LmxSample.Model;

namespace LmxSample.Tests;

/// <summary>Whole meshes in one call each make the very document that one call per vertex and per triangle made.</summary>
public class DocumentBytesTests
{
    public static TheoryData<string> Models => new(
        new[] { "house" }.Concat(Directory.GetFiles(RepositoryPaths.Buildings, "*.glb").Select(f => Path.GetFileName(f)).Order()));

    [Theory]
    [MemberData(nameof(Models))]
    public void Without_elements_the_document_is_the_per_call_one(string model)
    {
        using var folder = new TemporaryFolder();
        HostSunSetting sun = SunLocation.Default.ToSunSetting("Sun");
        string[] input = model == "house" ? [] : [Path.Combine(RepositoryPaths.Buildings, model)];
        HostModel sent = model == "house" ? SampleHouse.Build(sun) : GltfModelConverter.Load(input[0], sun);

        SampleRun run = SampleRun.Start(folder.Path, [.. input, "--no-elements", "--output", "batch.lmx"]);
        Assert.True(run.ExitCode == 0, run.ToString());
        Assert.Contains("  elements      none: the model as one object", run.Output.Split('\n'));
        PerCallReference.Export(sent, folder["per-call.lmx"]);

        byte[] expected = MaskedDocument.Of(folder["per-call.lmx"]), actual = MaskedDocument.Of(folder["batch.lmx"]);
        int first = expected.AsSpan().CommonPrefixLength(actual);
        Assert.True(first == expected.Length && first == actual.Length,
            $"{model}: {actual.Length:N0} bytes against {expected.Length:N0}, the first difference at byte {first:N0}");
    }
}
