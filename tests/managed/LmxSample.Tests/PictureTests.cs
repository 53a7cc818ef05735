namespace LmxSample.Tests;

/// <summary>--pictures as a user gives it: any document or folder name, and a first picture that shows the whole building.</summary>
public class PictureTests
{
    public static TheoryData<string> Models => new(
        new[] { "house" }.Concat(Directory.GetFiles(RepositoryPaths.Buildings, "*.glb").Select(f => Path.GetFileName(f)).Order()));

    [Theory]
    [MemberData(nameof(Models))]
    public void The_first_picture_shows_the_whole_building(string model)
    {
        using var folder = new TemporaryFolder();
        string[] input = model == "house" ? [] : [Path.Combine(RepositoryPaths.Buildings, model)];
        SampleRun run = SampleRun.Start(folder.Path, [.. input, "--output", "model.lmx", "--pictures", "pictures"]);
        Assert.True(run.ExitCode == 0, run.ToString());

        // The 3D view is the document's first; lmx-render draws 1280 x 720 unless told otherwise.
        string first = Directory.GetFiles(folder["pictures"], "01-*.png").Single();
        PngPicture picture = PngPicture.Read(first);
        Assert.Equal((1280, 720), (picture.Width, picture.Height));
        for (int x = 0; x < picture.Width; x++)
        {
            Assert.True(picture.IsBackground(x, 0) && picture.IsBackground(x, picture.Height - 1), $"{first}: column {x} reaches an edge");
        }
        for (int y = 0; y < picture.Height; y++)
        {
            Assert.True(picture.IsBackground(0, y) && picture.IsBackground(picture.Width - 1, y), $"{first}: row {y} reaches an edge");
        }
        long drawn = 0;
        for (int y = 0; y < picture.Height; y++)
        {
            for (int x = 0; x < picture.Width; x++)
            {
                drawn += picture.IsBackground(x, y) ? 0 : 1;
            }
        }
        double share = (double)drawn / (picture.Width * picture.Height);
        Assert.True(share >= 0.25, $"{first}: the building covers {share:P0} of the picture");
    }

    [Fact]
    public void Any_document_or_folder_name_works_and_prints_as_one_line()
    {
        using var folder = new TemporaryFolder();

        // A document whose name reads like an option.
        SampleRun run = SampleRun.Start(folder.Path, "--output", "-dash2.lmx", "--pictures", "d2");
        Assert.True(run.ExitCode == 0, run.ToString());
        Assert.Equal(3, Directory.GetFiles(folder["d2"], "*.png").Length);
        Assert.Contains("  picture       d2/01-3D_View_South-West.png", run.Output.Split('\n'));

        // A folder named with a line break and an escape: one line per picture, nothing printed raw.
        run = SampleRun.Start(folder.Path, "--output", "odd.lmx", "--pictures", "odd\nname\u001b[2J");
        Assert.True(run.ExitCode == 0, run.ToString());
        Assert.Equal(3, Directory.GetFiles(folder["odd\nname\u001b[2J"], "*.png").Length);
        string[] pictures = run.Output.Split('\n').Where(l => l.StartsWith("  picture ", StringComparison.Ordinal)).ToArray();
        Assert.Equal(3, pictures.Length);
        Assert.All(pictures, l => Assert.StartsWith("  picture       odd\\nname\\x1b[2J/0", l));
        Assert.DoesNotContain('\u001b', run.Output);
    }

    [Fact]
    public void An_empty_folder_name_is_refused_before_the_export()
    {
        using var folder = new TemporaryFolder();

        SampleRun run = SampleRun.Start(folder.Path, "--output", "house.lmx", "--pictures", "");

        Assert.Equal(1, run.ExitCode);
        Assert.Equal("LmxSample: --pictures needs a folder name (see --help)", Assert.Single(run.ErrorLines));
        Assert.Empty(folder.FileNames());
    }
}
