using Programs.Tests;

[assembly: AssemblyFixture(typeof(ProgramsSetUp))]

namespace Programs.Tests;

/// <summary>The programs' builds share one work folder.</summary>
public sealed class ProgramsSetUp : ProgramsWork;
