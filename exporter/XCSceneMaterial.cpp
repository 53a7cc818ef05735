// See XCSceneMaterial.h.
#include "XCSceneMaterial.h"

// The flag is raised whatever the values, so an ambient of 0, 0, 0 counts as given and stays
// distinct from one never set. Calling again overwrites the earlier colour.
void XCSceneMaterial::setAmbient(double r, double g, double b) {
    m_ambient[0] = r;
    m_ambient[1] = g;
    m_ambient[2] = b;
    m_hasAmbient = true;
}

void XCSceneMaterial::setDiffuse(double r, double g, double b) {
    m_diffuse[0] = r;
    m_diffuse[1] = g;
    m_diffuse[2] = b;
    m_hasDiffuse = true;
}

void XCSceneMaterial::setSpecular(double r, double g, double b) {
    m_specular[0] = r;
    m_specular[1] = g;
    m_specular[2] = b;
    m_hasSpecular = true;
}

void XCSceneMaterial::setSpecularity(double value) {
    m_specularity = value;
    m_hasSpecularity = true;
}

// No range is enforced: the value is stored as passed, and even 1.0, equal to the default, marks
// the opacity as present.
void XCSceneMaterial::setOpacity(double value) {
    m_opacity = value;
    m_hasOpacity = true;
}

void XCSceneMaterial::setRefractionIndex(double value) {
    m_refractionIndex = value;
    m_hasRefractionIndex = true;
}

void XCSceneMaterial::setTextureFilename(const std::string& filename) {
    m_textureFilename = filename;
    m_hasTextureFilename = true;
}
