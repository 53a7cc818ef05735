using System;
using System.IO;
using System.Reflection;
using System.Runtime.CompilerServices;
#if NET8_0_OR_GREATER
using System.Runtime.Loader;
#endif

namespace LmxExporterMgd
{
    /// <summary>
    /// Explains why a second version of this assembly cannot load beside the first in .NET's default
    /// load context, where every add-in that a host loads with <c>Assembly.LoadFrom</c> lands.
    /// </summary>
    /// <remarks>
    /// One load context holds one version of an assembly: with version 1 loaded there, an add-in built
    /// against version 2 fails to load with the runtime's <see cref="FileLoadException"/>; with version
    /// 2 loaded first, an add-in built against version 1 binds to version 2 (and its native file)
    /// without a word. That is the runtime's rule, and it stands. What this adds is the reason, on the
    /// failing load: the first version's handler of the context's <c>Resolving</c> event answers a
    /// request for another version of this assembly with a <see cref="FileLoadException"/> that says
    /// what holds; the runtime raises its own exception with that one as its
    /// <see cref="Exception.InnerException"/>, and with the text of its code ("The requested assembly
    /// version conflicts with what is already bound") as its message. For that request the
    /// context's later <c>Resolving</c> handlers and every <see cref="AppDomain.AssemblyResolve"/>
    /// handler do not run: the throw ends the runtime's search. Without it the runtime's own handler
    /// for <c>Assembly.LoadFrom</c> would fail the load there too (with a text that says less), but
    /// the handlers a host registered before its first <c>LoadFrom</c> would have had their turn.
    /// Isolating load contexts, and .NET Framework (strong names), give each add-in its own version
    /// and are left alone. Installed when the module is first used, before any of its code runs.
    /// </remarks>
    internal static class OneVersionPerLoadContext
    {
        // FUSION_E_APP_DOMAIN_LOCKED: the runtime's code, and text, for a version conflict with what a
        // context has bound already.
        private const int VersionConflict = unchecked((int)0x80131053);

#pragma warning disable CA2255 // A library's own: the handler must be there before a second add-in loads.
        [ModuleInitializer]
#pragma warning restore CA2255
        internal static void Install()
        {
            try
            {
                Watch();
            }
            catch (Exception)
            {
                // Only the explanation is lost; the assembly works without it.
            }
        }

#if NET8_0_OR_GREATER
        private static void Watch()
        {
            if (AssemblyLoadContext.GetLoadContext(typeof(OneVersionPerLoadContext).Assembly) == AssemblyLoadContext.Default)
            {
                AssemblyLoadContext.Default.Resolving += (context, name) => Resolving(name, context.Name);
            }
        }
#else
        // The netstandard2.0 assembly runs in .NET as well (a netstandard2.0 add-in in a .NET 8 host),
        // where the default context is reached by reflection; .NET Framework and Mono have no such
        // context.
        private static void Watch()
        {
            Type? contexts = Type.GetType("System.Runtime.Loader.AssemblyLoadContext, System.Runtime.Loader", throwOnError: false);
            if (contexts is null || Type.GetType("Mono.Runtime") != null)
            {
                return;
            }
            object? defaultContext = contexts.GetProperty("Default")?.GetValue(null);
            MethodInfo? contextOf = contexts.GetMethod("GetLoadContext", new[] { typeof(Assembly) });
            EventInfo? resolving = contexts.GetEvent("Resolving");
            if (defaultContext is null || contextOf is null || resolving?.EventHandlerType is null
                || contextOf.Invoke(null, new object[] { typeof(OneVersionPerLoadContext).Assembly }) != defaultContext)
            {
                return;
            }
            MethodInfo handler = typeof(OneVersionPerLoadContext).GetMethod(nameof(ResolvingInDefault), BindingFlags.NonPublic | BindingFlags.Static)!;
            resolving.AddEventHandler(defaultContext, Delegate.CreateDelegate(resolving.EventHandlerType, handler));
        }

        // Bound to Func<AssemblyLoadContext, AssemblyName, Assembly?>: the context arrives as an object.
        private static Assembly? ResolvingInDefault(object context, AssemblyName name) => Resolving(name, "Default");
#endif

        // Null for every other assembly, which the context's other handlers may resolve.
        private static Assembly? Resolving(AssemblyName requested, string? contextName)
        {
            if (!Conflicts(requested))
            {
                return null;
            }
            AssemblyName self = typeof(OneVersionPerLoadContext).Assembly.GetName();
            string location = typeof(OneVersionPerLoadContext).Assembly.Location;
            throw new VersionConflictException(
                $"{self.Name} {requested.Version} cannot be loaded: {self.Name} {self.Version} is loaded already in the "
                + $"load context '{contextName}'{(location.Length == 0 ? "" : $" (from {location})")}, and a load context holds "
                + $"one version of an assembly. Add-ins that a host loads with Assembly.LoadFrom share the default load context, "
                + $"and with it the one version of {self.Name} that loaded first: an add-in built against a newer one fails to "
                + $"load, one built against an older one runs the newer. Each add-in has its own version and native file only in "
                + $"an isolating AssemblyLoadContext of its own, or in .NET Framework; otherwise build the add-ins against the "
                + $"same version of the {self.Name} package.",
                requested.FullName);
        }

        // A request for another version of this assembly: its name and public key, another version.
        // Another product's assembly of our name (another key, or none named) is not ours to explain.
        private static bool Conflicts(AssemblyName requested)
        {
            AssemblyName self = typeof(OneVersionPerLoadContext).Assembly.GetName();
            return string.Equals(requested.Name, self.Name, StringComparison.OrdinalIgnoreCase) && requested.Version != null
                && requested.Version != self.Version && SameKey(requested.GetPublicKeyToken(), self.GetPublicKeyToken());
        }

        private static bool SameKey(byte[]? requested, byte[]? own)
        {
            if (requested is null || own is null || requested.Length == 0 || requested.Length != own.Length)
            {
                return false;
            }
            for (int i = 0; i < own.Length; i++)
            {
                if (requested[i] != own[i])
                {
                    return false;
                }
            }
            return true;
        }

        // A FileLoadException with the runtime's code for a version conflict, which the runtime's own
        // exception takes over, with its text.
        private sealed class VersionConflictException : FileLoadException
        {
            internal VersionConflictException(string message, string fileName) : base(message, fileName)
            {
                HResult = VersionConflict;
            }
        }
    }
}

#if !NET5_0_OR_GREATER
namespace System.Runtime.CompilerServices
{
    /// <summary>The compiler's mark for a module initializer, which netstandard2.0 does not declare.</summary>
    [AttributeUsage(AttributeTargets.Method, Inherited = false)]
    internal sealed class ModuleInitializerAttribute : Attribute
    {
    }
}
#endif
