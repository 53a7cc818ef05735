using System.Text;
using System.Xml.Linq;

namespace Package.Tests;

/// <summary>The package says under which licence it may be used, and carries the licence's text.</summary>
public class LicenceTests
{
    [Fact]
    public void ThePackageIsMitLicensedByTheLmxExporterAuthorsAndCarriesTheText()
    {
        string licence = File.ReadAllText(Path.Combine(PackedFolder.Checkout, "LICENSE"));
        Assert.StartsWith("MIT License\n\nCopyright (c) The LMX exporter authors\n", licence);
        Assert.Contains("Permission is hereby granted, free of charge", licence);

        XElement metadata = Nuspec.Metadata(PackedFolder.Package);
        XElement expression = Nuspec.Element(metadata, "license");
        Assert.Equal("expression", (string?)expression.Attribute("type"));
        Assert.Equal("MIT", expression.Value);
        Assert.Equal("Copyright (c) The LMX exporter authors", Nuspec.Element(metadata, "copyright").Value);
        Assert.Equal(licence, Encoding.UTF8.GetString(PackedFolder.Entry(PackedFolder.Package, "LICENSE")));
    }
}

/// <summary>The package's manifest.</summary>
public static class Nuspec
{
    public static XElement Metadata(string package)
    {
        byte[] manifest = PackedFolder.Entry(package, "LmxExporter.nuspec");
        XElement root = XDocument.Load(new MemoryStream(manifest)).Root!;
        return Element(root, "metadata");
    }

    public static XElement Element(XElement parent, string name) =>
        parent.Elements().SingleOrDefault(e => e.Name.LocalName == name)
        ?? throw new Xunit.Sdk.XunitException($"the manifest has no <{name}>");

    public static XElement? OptionalElement(XElement parent, string name) =>
        parent.Elements().SingleOrDefault(e => e.Name.LocalName == name);
}
