using System;
using System.Runtime.InteropServices;

namespace LmxExporterMgd
{
    /// <summary>
    /// A string's zero-terminated UTF-16 copy in unmanaged memory, for one native call: made by
    /// <see cref="Marshal.StringToHGlobalUni"/>, freed by <see cref="Marshal.FreeHGlobal"/> when disposed.
    /// </summary>
    internal readonly struct Utf16Text : IDisposable
    {
        /// <summary>Copies <paramref name="text"/>; a null text is refused before anything is allocated.</summary>
        /// <exception cref="ArgumentNullException"><paramref name="text"/> is null.</exception>
        internal Utf16Text(string text, string parameterName)
        {
            if (text is null)
            {
                throw new ArgumentNullException(parameterName);
            }
            Pointer = Marshal.StringToHGlobalUni(text);
        }

        /// <summary>The copy's first character.</summary>
        internal IntPtr Pointer { get; }

        public void Dispose()
        {
            Marshal.FreeHGlobal(Pointer);
        }
    }
}
