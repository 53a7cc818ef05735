// One material of the scene (XCScene::Material): created with its name; every other property is
// absent until its setter runs, and nothing clears a property once set.
#pragma once

#include <string>
#include <utility>

class XCSceneMaterial {
public:
    // The name is moved into place and has no setter, so it stays fixed for the material's life.
    explicit XCSceneMaterial(std::string name) : m_name(std::move(name)) {}

    std::string name() const { return m_name; }
    // Ask this before reading diffuse(), which returns 0, 0, 0 for an absent colour just as it
    // does for one set to black.
    bool hasDiffuse() const { return m_hasDiffuse; }
    /** Red, green, blue. */
    const double* diffuse() const { return m_diffuse; }
    bool hasOpacity() const { return m_hasOpacity; }
    double opacity() const { return m_opacity; }

    void setAmbient(double r, double g, double b);
    void setDiffuse(double r, double g, double b);
    void setSpecular(double r, double g, double b);
    void setSpecularity(double value);
    void setOpacity(double value);
    void setRefractionIndex(double value);
    void setTextureFilename(const std::string& filename);

    bool hasAmbient() const { return m_hasAmbient; }
    // Points at three doubles inside this object: valid only while the material lives, and a later
    // setAmbient shows through it.
    const double* ambient() const { return m_ambient; }
    bool hasSpecular() const { return m_hasSpecular; }
    const double* specular() const { return m_specular; }
    bool hasSpecularity() const { return m_hasSpecularity; }
    double specularity() const { return m_specularity; }
    bool hasRefractionIndex() const { return m_hasRefractionIndex; }
    double refractionIndex() const { return m_refractionIndex; }
    bool hasTextureFilename() const { return m_hasTextureFilename; }
    // Refers to the member itself, unlike name(), which returns a copy. Setting an empty filename
    // still makes hasTextureFilename() true.
    const std::string& textureFilename() const { return m_textureFilename; }

private:
    std::string m_name;
    bool m_hasAmbient = false;
    double m_ambient[3] = {0.0, 0.0, 0.0};
    bool m_hasDiffuse = false;
    double m_diffuse[3] = {0.0, 0.0, 0.0};
    bool m_hasSpecular = false;
    double m_specular[3] = {0.0, 0.0, 0.0};
    bool m_hasSpecularity = false;
    double m_specularity = 0.0;
    bool m_hasOpacity = false;
    // Without a setter call the getter answers 1.0 here, not 0.0, while hasOpacity() still reports
    // it as absent.
    double m_opacity = 1.0;
    bool m_hasRefractionIndex = false;
    double m_refractionIndex = 1.0;
    bool m_hasTextureFilename = false;
    std::string m_textureFilename;
};
