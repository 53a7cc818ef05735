using System;
using System.Runtime.InteropServices;

namespace LmxExporterMgd
{
    /// <summary>
    /// A failure of the native exporter. <see cref="Exception.Message"/> is the native failure's text,
    /// unchanged; <see cref="Status"/> tells its kind.
    /// </summary>
    public sealed class LmxNativeException : SEHException
    {
        /// <summary>Creates the exception for a native status and its text.</summary>
        /// <param name="status">The kind of failure.</param>
        /// <param name="message">The native failure's text.</param>
        public LmxNativeException(LmxNativeStatus status, string message)
            : base(message)
        {
            Status = status;
        }

        /// <summary>The kind of failure the native exporter reported.</summary>
        public LmxNativeStatus Status { get; }

        /// <summary>Throws for a nonzero native status, with the calling thread's last native failure text.</summary>
        internal static void ThrowIfFailed(int status)
        {
            if (status != 0)
            {
                Throw(status);
            }
        }

        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.NoInlining)]
        private static void Throw(int status)
        {
            throw new LmxNativeException((LmxNativeStatus)status, NativeMethods.LastErrorText());
        }
    }
}
