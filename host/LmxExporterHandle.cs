using System;
using System.Runtime.CompilerServices;
using Microsoft.Win32.SafeHandles;

namespace LmxExporterMgd
{
    /// <summary>
    /// Owns one native exporter. The runtime counts the native calls in flight on it, so the exporter
    /// is freed exactly once, and never while a call is still using it. The collector is told what the
    /// exporter holds, so that dropped instances are collected as their native memory grows.
    /// </summary>
    internal sealed class LmxExporterHandle : SafeHandleZeroOrMinusOneIsInvalid
    {
        // Calls between two looks at what the exporter holds: one per 4 KiB held (log2 12), at most
        // 1024. A call adds at most a few hundred bytes, so what the collector has not been told of
        // stays a few percent of what it has. Below 1 MiB every call looks: the first vertex takes
        // the exporter's largest block (2 MiB) at once, and it must be told even if the instance is
        // dropped right after.
        private const int BytesPerCallLog2 = 12;
        private const int MostCallsPerLook = 1024;
        private const long LookAlwaysBelow = 1 << 20;

        // Bytes the collector has been told of and not yet released from its count.
        private long m_pressure;
        private int m_callsToLook = 1;

        /// <summary>Made by the interop layer to receive a new exporter.</summary>
        public LmxExporterHandle()
            : base(ownsHandle: true)
        {
        }

        /// <summary>
        /// After a successful native call on the exporter: now and then, tells the collector what it
        /// holds. (A failed call is not counted: its failure's text must be read before the next call.)
        /// </summary>
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        internal void Called()
        {
            if (--m_callsToLook == 0)
            {
                TellCollector();
            }
        }

        /// <summary>
        /// Brings the collector's count of this exporter to what it holds now. Does nothing once the
        /// exporter is released, and never throws: a failed look leaves the count as it was.
        /// </summary>
        internal void TellCollector()
        {
            m_callsToLook = 1;
            bool referenced = false;
            try
            {
                // Held until the count is adjusted, so that the release (which takes back the whole
                // count) comes after it.
                DangerousAddRef(ref referenced);
                if (NativeMethods.lmx_exporter_memory(handle, out ulong bytes) != 0)
                {
                    return;
                }
                long held = bytes > long.MaxValue ? long.MaxValue : (long)bytes;
                if (held > m_pressure)
                {
                    GC.AddMemoryPressure(held - m_pressure);
                }
                else if (held < m_pressure)
                {
                    GC.RemoveMemoryPressure(m_pressure - held);
                }
                m_pressure = held;
                m_callsToLook = held < LookAlwaysBelow ? 1 : (int)Math.Min(held >> BytesPerCallLog2, MostCallsPerLook);
            }
            catch (ObjectDisposedException)
            {
                // Released meanwhile: the release took back the count.
            }
            finally
            {
                if (referenced)
                {
                    DangerousRelease();
                }
            }
        }

        protected override bool ReleaseHandle()
        {
            NativeMethods.lmx_exporter_free(handle);
            if (m_pressure > 0)
            {
                GC.RemoveMemoryPressure(m_pressure);
                m_pressure = 0;
            }
            return true;
        }
    }
}
