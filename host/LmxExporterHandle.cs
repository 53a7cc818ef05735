using System;
using Microsoft.Win32.SafeHandles;

namespace LmxExporterMgd
{
    /// <summary>
    /// Owns one native exporter. The runtime counts the native calls in flight on it, so the exporter
    /// is freed exactly once, and never while a call is still using it.
    /// </summary>
    internal sealed class LmxExporterHandle : SafeHandleZeroOrMinusOneIsInvalid
    {
        /// <summary>Made by the interop layer to receive a new exporter.</summary>
        public LmxExporterHandle()
            : base(ownsHandle: true)
        {
        }

        protected override bool ReleaseHandle()
        {
            NativeMethods.lmx_exporter_free(handle);
            return true;
        }
    }
}
