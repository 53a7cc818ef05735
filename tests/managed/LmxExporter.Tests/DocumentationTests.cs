using System.Reflection;
using System.Xml.Linq;
using LmxExporterMgd;

namespace LmxExporter.Tests;

/// <summary>
/// The XML documentation an add-in author's IDE shows (LmxExporter.xml beside the assembly): every
/// public member has it, with each parameter and result, and the rules an author cannot guess are in it.
/// </summary>
public class DocumentationTests
{
    private static readonly Assembly Library = typeof(MgdLmxExporter).Assembly;

    private static readonly Dictionary<string, XElement> Members = XDocument
        .Load(Path.ChangeExtension(Library.Location, ".xml"))
        .Descendants("member")
        .ToDictionary(m => (string)m.Attribute("name")!);

    [Fact]
    public void EveryPublicMemberHasASummaryAndEachParameterAndResultTheirs()
    {
        var missing = new List<string>();
        foreach (Type type in Library.GetExportedTypes())
        {
            Check(Id(type), Array.Empty<ParameterInfo>(), returns: false, missing);
            const BindingFlags Declared = BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Instance
                | BindingFlags.Static | BindingFlags.DeclaredOnly;
            foreach (MemberInfo member in type.GetMembers(Declared).Where(Visible))
            {
                switch (member)
                {
                    case MethodBase method when !(method is MethodInfo { IsSpecialName: true }):
                        Check(Id(method), method.GetParameters(),
                            returns: method is MethodInfo m && m.ReturnType != typeof(void), missing);
                        break;
                    case PropertyInfo property:
                        Check(Id(property), Array.Empty<ParameterInfo>(), returns: false, missing);
                        break;
                    case FieldInfo field when !field.IsSpecialName:
                        Check(Id(field), Array.Empty<ParameterInfo>(), returns: false, missing);
                        break;
                }
            }
        }
        Assert.True(missing.Count == 0, "Undocumented:\n" + string.Join("\n", missing));
    }

    public static TheoryData<string, string, string> Rules => new()
    {
        // Member, the part of its documentation (summary or a parameter's name), what it must say.
        { "M:LmxExporterMgd.MgdLmxExporter.AddView(System.String,System.Boolean,System.Boolean,System.Int32,System.Int32,System.Double,System.Double,System.Double,System.Double,System.Double,System.Double,System.Double,System.Double,System.Double)",
            "summary", "points from the model back towards the eye" },
        { "M:LmxExporterMgd.MgdLmxExporter.AddView(System.String,System.Boolean,System.Boolean,System.Int32,System.Int32,System.Double,System.Double,System.Double,System.Double,System.Double,System.Double,System.Double,System.Double,System.Double)",
            "viewDirectionX", "from the model back towards the eye" },
        { "M:LmxExporterMgd.MgdLmxExporter.AddTriangle(System.Double,System.Double,System.Double,System.Double,System.Double,System.Double,System.Double,System.Double,System.Double,System.Int32)",
            "materialIndex", "the scene's last material at export time" },
        { "M:LmxExporterMgd.MgdLmxExporter.AddMaterial(System.String,System.Double,System.Double,System.Double,System.Double)",
            "summary", "modulo 256" },
    };

    [Theory]
    [MemberData(nameof(Rules))]
    public void TheRulesAnAuthorCannotGuessAreDocumented(string member, string part, string text)
    {
        Assert.True(Members.TryGetValue(member, out XElement? documentation), $"no documentation for {member}");
        XElement? said = part == "summary"
            ? documentation!.Element("summary")
            : documentation!.Elements("param").SingleOrDefault(p => (string?)p.Attribute("name") == part);
        Assert.NotNull(said);
        Assert.Contains(text, Normalised(said!));
    }

    private void Check(string id, ParameterInfo[] parameters, bool returns, List<string> missing)
    {
        if (!Members.TryGetValue(id, out XElement? member) || Normalised(member.Element("summary")).Length == 0)
        {
            missing.Add($"{id}: no summary");
            return;
        }
        foreach (ParameterInfo parameter in parameters)
        {
            XElement? param = member.Elements("param").SingleOrDefault(p => (string?)p.Attribute("name") == parameter.Name);
            if (Normalised(param).Length == 0)
            {
                missing.Add($"{id}: no text for the parameter {parameter.Name}");
            }
        }
        if (returns && Normalised(member.Element("returns")).Length == 0)
        {
            missing.Add($"{id}: no text for the result");
        }
    }

    // Members a caller outside the assembly sees: public, or protected in an unsealed type.
    private static bool Visible(MemberInfo member) => member switch
    {
        MethodBase m => m.IsPublic || (m.IsFamily || m.IsFamilyOrAssembly) && !m.DeclaringType!.IsSealed,
        FieldInfo f => f.IsPublic || (f.IsFamily || f.IsFamilyOrAssembly) && !f.DeclaringType!.IsSealed,
        PropertyInfo p => p.GetAccessors(nonPublic: true).Any(a => Visible(a)),
        _ => false,
    };

    // The text as an IDE shows it: references by their names, white space collapsed.
    private static string Normalised(XElement? element) =>
        element is null ? string.Empty : string.Join(" ", string.Concat(element.Nodes().Select(Text))
            .Split((char[]?)null, StringSplitOptions.RemoveEmptyEntries));

    private static string Text(XNode node) => node switch
    {
        XText text => text.Value,
        XElement { Name.LocalName: "see" or "paramref" } e => ((string?)e.Attribute("cref") ?? (string?)e.Attribute("name") ?? "").Split('.', ':').Last(),
        XElement e => string.Concat(e.Nodes().Select(Text)),
        _ => string.Empty,
    };

    // The documentation's names for members (the C# compiler's documentation comment IDs).
    private static string Id(Type type) => "T:" + TypeName(type);

    private static string Id(PropertyInfo property) => $"P:{TypeName(property.DeclaringType!)}.{property.Name}";

    private static string Id(FieldInfo field) => $"F:{TypeName(field.DeclaringType!)}.{field.Name}";

    private static string Id(MethodBase method)
    {
        string name = method.IsConstructor ? "#ctor" : method.Name;
        ParameterInfo[] parameters = method.GetParameters();
        string list = parameters.Length == 0 ? "" : $"({string.Join(",", parameters.Select(p => TypeName(p.ParameterType)))})";
        return $"M:{TypeName(method.DeclaringType!)}.{name}{list}";
    }

    private static string TypeName(Type type)
    {
        if (type.IsByRef)
        {
            return TypeName(type.GetElementType()!) + "@";
        }
        if (type.IsArray)
        {
            return TypeName(type.GetElementType()!) + "[]";
        }
        if (type.IsPointer)
        {
            return TypeName(type.GetElementType()!) + "*";
        }
        string name = type.IsNested ? $"{TypeName(type.DeclaringType!)}.{type.Name}" : $"{type.Namespace}.{type.Name}";
        if (type.IsGenericType)
        {
            name = name.Substring(0, name.IndexOf('`')) + "{" + string.Join(",", type.GetGenericArguments().Select(TypeName)) + "}";
        }
        return name;
    }
}
