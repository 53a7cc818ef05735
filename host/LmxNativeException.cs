using System;
using System.IO;
using System.Runtime.InteropServices;
using System.Runtime.Serialization;

namespace LmxExporterMgd
{
    /// <summary>
    /// A failure of the native exporter. <see cref="Exception.Message"/> is the native failure's text,
    /// unchanged (hosts may match it); <see cref="Status"/> tells its kind. A failure to write a file
    /// also names the file and the system's reason in words, in <see cref="FilePath"/> and
    /// <see cref="Reason"/> and in an inner <see cref="IOException"/>, so that what a host logs
    /// (<see cref="Exception.ToString"/>) says which file and why.
    /// </summary>
    [Serializable]
    public sealed class LmxNativeException : SEHException
    {
        private const string StatusKey = "LmxStatus";
        private const string FilePathKey = "LmxFilePath";
        private const string ReasonKey = "LmxReason";

        /// <summary>Creates the exception with a general message and the status <see cref="LmxNativeStatus.UnknownException"/>.</summary>
        public LmxNativeException()
            : this(LmxNativeStatus.UnknownException, "The native exporter failed.")
        {
        }

        /// <summary>Creates the exception for a failure's text, with the status <see cref="LmxNativeStatus.UnknownException"/>.</summary>
        /// <param name="message">The failure's text.</param>
        public LmxNativeException(string message)
            : this(LmxNativeStatus.UnknownException, message)
        {
        }

        /// <summary>Creates the exception for a failure's text and its cause, with the status <see cref="LmxNativeStatus.UnknownException"/>.</summary>
        /// <param name="message">The failure's text.</param>
        /// <param name="innerException">The exception that caused it.</param>
        public LmxNativeException(string message, Exception innerException)
            : base(message, innerException)
        {
            Status = LmxNativeStatus.UnknownException;
        }

        /// <summary>Creates the exception for a native status and its text.</summary>
        /// <param name="status">The kind of failure.</param>
        /// <param name="message">The native failure's text.</param>
        public LmxNativeException(LmxNativeStatus status, string message)
            : base(message)
        {
            Status = status;
        }

        /// <summary>
        /// Creates the exception for a native status and its text, naming the file that could not be
        /// written and why; the inner exception is an <see cref="IOException"/> that says both.
        /// </summary>
        /// <param name="status">The kind of failure.</param>
        /// <param name="message">The native failure's text.</param>
        /// <param name="filePath">The file the failure names.</param>
        /// <param name="reason">The system's reason, in words ("No such file or directory").</param>
        public LmxNativeException(LmxNativeStatus status, string message, string filePath, string reason)
            : base(message, new IOException($"Cannot write {filePath}: {reason}"))
        {
            Status = status;
            FilePath = filePath;
            Reason = reason;
        }

#if NET8_0_OR_GREATER
        [Obsolete("Formatter-based serialization is obsolete; this constructor serves the runtimes that still use it.")]
#endif
        private LmxNativeException(SerializationInfo info, StreamingContext context)
            : base(info, context)
        {
            Status = (LmxNativeStatus)info.GetInt32(StatusKey);
            FilePath = info.GetString(FilePathKey);
            Reason = info.GetString(ReasonKey);
        }

        /// <summary>The kind of failure the native exporter reported.</summary>
        public LmxNativeStatus Status { get; }

        /// <summary>The file the failure names (an export's target, or its temporary beside it); null when it names none.</summary>
        public string? FilePath { get; }

        /// <summary>The system's reason for the file's failure, in words ("No such file or directory"); null when the failure names no file.</summary>
        public string? Reason { get; }

        /// <summary>Stores the status, the file and the reason besides what every exception stores.</summary>
        /// <param name="info">Receives the exception's data.</param>
        /// <param name="context">Where the data goes.</param>
#if NET8_0_OR_GREATER
        [Obsolete("Formatter-based serialization is obsolete; this method serves the runtimes that still use it.")]
#endif
        public override void GetObjectData(SerializationInfo info, StreamingContext context)
        {
            base.GetObjectData(info, context);
            info.AddValue(StatusKey, (int)Status);
            info.AddValue(FilePathKey, FilePath);
            info.AddValue(ReasonKey, Reason);
        }

        /// <summary>Throws for a nonzero native status, with what the calling thread's last native failure left.</summary>
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.NoInlining)]
        internal static unsafe void Throw(NativeFunctions native, int status)
        {
            // Each text is copied before the next is asked for.
            string message = NativeFunctions.Text(native.LastError()) ?? string.Empty;
            string? filePath = NativeFunctions.Text(native.LastErrorPath());
            string? reason = NativeFunctions.Text(native.LastErrorReason());
            if (string.IsNullOrEmpty(filePath))
            {
                throw new LmxNativeException((LmxNativeStatus)status, message);
            }
            throw new LmxNativeException((LmxNativeStatus)status, message, filePath!, reason ?? string.Empty);
        }
    }
}
