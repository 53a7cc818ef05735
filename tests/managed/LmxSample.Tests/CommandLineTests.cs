using System.Text.Json.Nodes;

namespace LmxSample.Tests;

public class CommandLineTests
{
    /// <summary>Lays out one case's input in <paramref name="folder"/> and gives its arguments.</summary>
    private static string[] Arrange(string situation, TemporaryFolder folder)
    {
        string hutt = Path.Combine(RepositoryPaths.Buildings, "hutt-hub-revit2021.glb");
        switch (situation)
        {
            case "missing model":
                return [folder["nope.glb"]];
            case "damaged glb":
                File.WriteAllText(folder["broken.glb"], "this is not a glTF model");
                return [folder["broken.glb"]];
            case "truncated glb":
                File.WriteAllBytes(folder["cut.glb"], File.ReadAllBytes(hutt)[..4096]);
                return [folder["cut.glb"]];
            case "damaged gltf":
                File.WriteAllText(folder["broken.gltf"], "{ \"asset\": ");
                return [folder["broken.gltf"]];
            case "empty file":
                File.WriteAllBytes(folder["empty.glb"], []);
                return [folder["empty.glb"]];
            case "picture named glb":
                File.WriteAllBytes(folder["photo.glb"], [0x89, (byte)'P', (byte)'N', (byte)'G', 0x0d, 0x0a, 0x1a, 0x0a, 0, 0]);
                return [folder["photo.glb"]];
            case "other JSON":
                File.WriteAllText(folder["package.gltf"], "{ \"name\": \"lmx\" }");
                return [folder["package.gltf"]];
            case "glTF 1.0":
                File.WriteAllText(folder["old.gltf"], "{ \"asset\": { \"version\": \"1.0\" } }");
                return [folder["old.gltf"]];
            case "binary glTF 1":
                File.WriteAllBytes(folder["old.glb"], [(byte)'g', (byte)'l', (byte)'T', (byte)'F', 1, 0, 0, 0, 12, 0, 0, 0]);
                return [folder["old.glb"]];
            case "invalid JSON inside":
                File.WriteAllText(folder["typo.gltf"], "{\n  \"asset\": { \"version\": \"2.0\" },\n  \"nodes\": [ { \"name\": 'x' } ]\n}");
                return [folder["typo.gltf"]];
            case "mesh that does not exist":
                File.WriteAllText(folder["dangling.gltf"], "{ \"asset\": { \"version\": \"2.0\" }, \"nodes\": [ { \"mesh\": 5 } ] }");
                return [folder["dangling.gltf"]];
            case "empty model":
                File.WriteAllText(folder["empty.gltf"], "{ \"asset\": { \"version\": \"2.0\" } }");
                return [folder["empty.gltf"]];
            case "unsupported type":
                File.WriteAllText(folder["model.obj"], "v 0 0 0\n");
                return [folder["model.obj"]];
            case "missing folder":
                return ["--output", folder["no-such-folder/out.lmx"]];
            case "output is a folder":
                return ["--output", Directory.CreateDirectory(folder["sub"]).FullName];
            case "unopenable output":
                // Passes the early checks; the exporter's own open fails.
                return ["--output", folder[new string('x', 300) + ".lmx"]];
            case "output is the model":
                File.Copy(hutt, folder["hutt.glb"]);
                return [folder["hutt.glb"], "--output", folder["hutt.glb"]];
            case "output is a link to the model":
                File.Copy(hutt, folder["hutt.glb"]);
                File.CreateSymbolicLink(folder["alias.lmx"], "hutt.glb");
                return [folder["hutt.glb"], "--output", folder["alias.lmx"]];
            case "output is a hard link to the model":
                File.Copy(hutt, folder["hutt.glb"]);
                HardLink(folder["hutt.glb"], folder["same.lmx"]);
                return [folder["hutt.glb"], "--output", folder["same.lmx"]];
            case "model through a linked folder":
                File.Copy(hutt, folder["hutt.glb"]);
                Directory.CreateSymbolicLink(folder["here"], ".");
                return [folder["here/hutt.glb"], "--output", folder["hutt.glb"]];
            case "unusable parallel view":
            {
                // The camera "Above" squashed flat along its own up axis: no up direction is left.
                JsonObject scene = TinyGltf.WithCameras();
                scene["nodes"]![4]!["scale"] = new JsonArray(1, 0, 1);
                return [TinyGltf.Write(folder, "flat.gltf", scene)];
            }
            case "latitude out of range":
                return ["--latitude", "95"];
            case "unknown option":
                return ["--colour", "red"];
            default:
                throw new ArgumentException(situation);
        }
    }

    [Theory]
    [InlineData("missing model", "model file not found")]
    [InlineData("damaged glb", "broken.glb' is not a glTF model: it begins with \"this is not a gl\", where a binary glTF file (.glb) begins with \"glTF\" and a glTF JSON file (.gltf) with \"{\"")]
    [InlineData("empty file", "empty.glb' is not a glTF model: the file is empty")]
    [InlineData("picture named glb", "photo.glb' is not a glTF model: it begins with \"\\x89PNG\\x0d\\x0a\\x1a\\x0a\\x00\\x00\"")]
    [InlineData("other JSON", "package.gltf' is not a glTF model: its JSON holds no \"asset\" with a \"version\", which every glTF model has")]
    [InlineData("truncated glb", "cut.glb': it is binary glTF, but the file is cut short: its header gives 998,136 bytes and the file holds 4,096")]
    [InlineData("binary glTF 1", "old.glb': it is binary glTF version 1; only glTF 2.0 models are read")]
    [InlineData("glTF 1.0", "old.gltf': it is glTF 1.0; only glTF 2.0 models are read")]
    [InlineData("damaged gltf", "broken.gltf': its JSON ends before the text is complete (line 1)")]
    [InlineData("invalid JSON inside", "typo.gltf': its JSON is not valid at line 3, byte 24")]
    [InlineData("mesh that does not exist", "cannot read model '")]
    [InlineData("empty model", "nothing to export")]
    [InlineData("unsupported type", "unsupported model type '.obj'")]
    [InlineData("missing folder", "does not exist")]
    [InlineData("output is a folder", "is a folder")]
    [InlineData("unopenable output", "cannot write '")]
    [InlineData("output is the model", "is the model itself")]
    [InlineData("output is a link to the model", "is the model itself")]
    [InlineData("output is a hard link to the model", "is the model itself")]
    [InlineData("model through a linked folder", "is the model itself")]
    [InlineData("unusable parallel view", "cannot export flat.gltf: the parallel view 'Above' cannot be made: its up direction is zero; nothing written to 'flat.lmx'")]
    [InlineData("latitude out of range", "latitude 95 is outside")]
    [InlineData("unknown option", "--colour")]
    public void Bad_input_gives_one_line_and_leaves_no_file(string situation, string expected)
    {
        using var folder = new TemporaryFolder();
        string[] args = Arrange(situation, folder);
        string[] before = folder.FileNames();
        Dictionary<string, byte[]> contents = before.ToDictionary(f => f, f => File.ReadAllBytes(folder[f]));

        SampleRun run = SampleRun.Start(folder.Path, args);

        Assert.True(run.ExitCode != 0, run.ToString());
        string line = Assert.Single(run.ErrorLines);
        Assert.StartsWith("LmxSample: ", line);
        Assert.Contains(expected, line);
        Assert.DoesNotContain("   at ", run.Output + run.Error);
        // The glTF reader's pointer to a validator is no help to a user who gave the wrong file.
        Assert.DoesNotContain("glTF-Validator", line);
        // Nothing written, nothing half-written, nothing changed.
        Assert.Equal(before, folder.FileNames());
        Assert.All(before, f => Assert.Equal(contents[f], File.ReadAllBytes(folder[f])));
    }

    private static void HardLink(string existing, string name)
    {
        using var ln = System.Diagnostics.Process.Start("ln", [existing, name])!;
        ln.WaitForExit();
        Assert.Equal(0, ln.ExitCode);
    }

    [Fact]
    public void A_failed_export_keeps_the_document_that_was_there()
    {
        using var folder = new TemporaryFolder();
        File.WriteAllText(folder["broken.glb"], "this is not a glTF model");
        File.WriteAllText(folder["keep.lmx"], "the earlier document");

        SampleRun run = SampleRun.Start(folder.Path, "broken.glb", "--output", "keep.lmx");

        Assert.NotEqual(0, run.ExitCode);
        Assert.Equal("the earlier document", File.ReadAllText(folder["keep.lmx"]));
    }

    [Fact]
    public void Help_explains_the_options()
    {
        using var folder = new TemporaryFolder();

        SampleRun run = SampleRun.Start(folder.Path, "--help");

        Assert.True(run.ExitCode == 0, run.ToString());
        foreach (string word in new[] { "Usage:", "<model>", "--output", "--latitude", "--longitude", "--time-zone", "--no-elements", "--help" })
        {
            Assert.Contains(word, run.Output);
        }
        Assert.Empty(folder.FileNames());
    }
}
