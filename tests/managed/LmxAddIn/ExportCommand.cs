using System;
using LmxExporterMgd;
using LmxTesting;

namespace LmxAddIn
{
    /// <summary>The add-in's one command, as the host runs it.</summary>
    public static class ExportCommand
    {
        /// <summary>Exports the consumer scene to <paramref name="document"/>.</summary>
        public static void Run(string document)
        {
            using var exporter = new MgdLmxExporter();
            ConsumerScene.Add(exporter);
            if (!exporter.Export(document))
            {
                throw new InvalidOperationException($"add-in: the export to {document} made no document");
            }
        }
    }
}
