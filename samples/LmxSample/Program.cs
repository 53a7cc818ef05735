using LmxSample;

int columns = 80;
bool terminal = !Console.IsOutputRedirected;
if (terminal)
{
    try
    {
        columns = Console.WindowWidth;
    }
    catch (IOException)
    {
        // No size to be had: keep the default.
    }
}
return SampleCommand.Run(args, Console.Out, Console.Error, terminal, columns);
