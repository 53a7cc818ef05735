using System;
using System.Runtime.CompilerServices;
using Microsoft.Win32.SafeHandles;

namespace LmxExporterMgd
{
    /// <summary>
    /// Owns one native exporter. It is freed exactly once, by the first release, whether that comes
    /// from Dispose, a finaliser or several threads at once. The calls themselves take the raw pointer
    /// without counting (an instance is used by one thread at a time, and each call keeps its
    /// instance reachable until it returns). The collector is told what the exporter holds, so that
    /// dropped instances are collected as their native memory grows.
    /// </summary>
    internal sealed unsafe class LmxExporterHandle : SafeHandleZeroOrMinusOneIsInvalid
    {
        // Calls between two looks at what the exporter holds: one per 4 KiB held (log2 12), at most
        // 1024. A call adds at most a few hundred bytes, so what the collector has not been told of
        // stays a few percent of what it has. Below 1 MiB every call looks: the first vertex takes
        // the exporter's largest block (2 MiB) at once, and it must be told even if the instance is
        // dropped right after. A batch call looks at once.
        private const int BytesPerCallLog2 = 12;
        private const int MostCallsPerLook = 1024;
        private const long LookAlwaysBelow = 1 << 20;

        private readonly NativeFunctions m_native;
        // Bytes the collector has been told of and not yet released from its count.
        private long m_pressure;
        private int m_callsToLook = 1;

        private LmxExporterHandle(NativeFunctions native)
            : base(ownsHandle: true)
        {
            m_native = native;
        }

        /// <summary>A new native exporter, or the failed status (its text still to be read).</summary>
        internal static LmxExporterHandle? Create(NativeFunctions native, out int status)
        {
            var exporter = new LmxExporterHandle(native);
            IntPtr created;
            status = native.New(&created);
            if (status != 0)
            {
                exporter.SetHandleAsInvalid();
                return null;
            }
            exporter.SetHandle(created);
            return exporter;
        }

        /// <summary>The native exporter, for a call that its instance keeps alive until it returns.</summary>
        internal IntPtr Pointer => handle;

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
                ulong bytes;
                if (m_native.Memory(handle, &bytes) != 0)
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
            m_native.Free(handle);
            if (m_pressure > 0)
            {
                GC.RemoveMemoryPressure(m_pressure);
                m_pressure = 0;
            }
            return true;
        }
    }
}
