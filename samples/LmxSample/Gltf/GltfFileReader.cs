using SharpGLTF.Schema2;
using SharpGLTF.Validation;

namespace LmxSample.Gltf;

/// <summary>
/// Reads a .glb or .gltf file. The buffers and images a .gltf names are read only from its own
/// folder or below it, judged after every symbolic link is followed (those of folders on the way
/// too): a model cannot make the sample open any other file, not even through a link beside it.
/// </summary>
public static class GltfFileReader
{
    public static readonly IReadOnlyList<string> Extensions = [".glb", ".gltf"];

    /// <exception cref="SampleException">The file is missing, of another type, or not a readable glTF model.</exception>
    public static ModelRoot Read(string path)
    {
        string extension = Path.GetExtension(path);
        if (!Extensions.Contains(extension, StringComparer.OrdinalIgnoreCase))
        {
            throw new SampleException(
                $"unsupported model type '{extension}' of '{path}': give a .glb or .gltf file");
        }
        string fullPath = Path.GetFullPath(path);
        if (Directory.Exists(fullPath))
        {
            throw new SampleException($"model '{path}' is a folder, not a file");
        }
        if (!File.Exists(fullPath))
        {
            throw new SampleException($"model file not found: '{path}'");
        }

        string folder = Path.GetDirectoryName(fullPath)!;
        try
        {
            ReadContext context = ReadContext.Create(asset => ReadAsset(folder, asset))
                .WithSettingsFrom(new ReadSettings { Validation = ValidationMode.Strict });
            using FileStream stream = File.OpenRead(fullPath);
            return context.ReadSchema2(stream);
        }
        catch (Exception e) when (e is not OutOfMemoryException)
        {
            // A refusal of our own may come back wrapped by the reader.
            for (Exception? inner = e; inner is not null; inner = inner.InnerException)
            {
                if (inner is SampleException refusal)
                {
                    throw new SampleException($"cannot read model '{path}': {refusal.Message}");
                }
            }
            throw new SampleException($"cannot read model '{path}': {SampleException.FirstLine(e.Message)}");
        }
    }

    private static ArraySegment<byte> ReadAsset(string folder, string asset)
    {
        string realFolder = FileIdentity.RealPath(folder);
        string root = Path.TrimEndingDirectorySeparator(realFolder) + Path.DirectorySeparatorChar;
        string target = Path.IsPathRooted(asset) ? asset : FileIdentity.RealPath(Path.Combine(realFolder, asset));
        if (Path.IsPathRooted(asset) || !target.StartsWith(root, StringComparison.Ordinal))
        {
            throw new SampleException($"the model names '{asset}', a file outside its own folder; it is not read");
        }
        // The path read is the one judged: it holds no link left to follow.
        return new ArraySegment<byte>(File.ReadAllBytes(target));
    }
}
