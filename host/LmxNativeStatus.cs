namespace LmxExporterMgd
{
    /// <summary>The kind of failure the native exporter reported.</summary>
    public enum LmxNativeStatus
    {
        /// <summary>A runtime failure, for example a file that cannot be opened or a document step that failed.</summary>
        RuntimeError = 1,

        /// <summary>A numeric failure, for example a matrix that cannot be inverted.</summary>
        OverflowError = 2,

        /// <summary>An invalid argument, for example a missing text.</summary>
        InvalidArgument = 3,

        /// <summary>The native side ran out of memory.</summary>
        OutOfMemory = 4,

        /// <summary>Any other native failure.</summary>
        UnknownException = 5,

        /// <summary>A missing native handle or result pointer.</summary>
        NullArgument = 6,
    }
}
