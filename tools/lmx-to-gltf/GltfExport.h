// A document as a glTF 2.0 model: metres, Y up, a mesh per definition and list of materials with a
// primitive per material, a node of that mesh per instance, a material per property, a camera node
// per view with the current view first.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <tiny_gltf.h>

#include "SceneMesh.h"
#include "ViewFrame.h"

namespace KrLmx::gltf {

struct GltfModel {
    tinygltf::Model model;
    /** Faces left out because a corner has no usable position. */
    std::size_t facesLeftOut = 0;
    /** Views left out because no glTF camera can show them (ViewFrame::problem). */
    std::size_t viewsLeftOut = 0;
};

/** The model of a document's scene and views. */
GltfModel gltfModel(const view::SceneMesh& inScene, const std::vector<view::ViewFrame>& inViews);

/**
 * Writes inModel to inPath, binary glTF when inPath ends in .glb, JSON with the buffer embedded
 * when it ends in .gltf, whole or not at all. Throws std::runtime_error saying what failed.
 */
void writeGltf(const tinygltf::Model& inModel, const std::string& inPath);

/** True when inPath ends in .glb or .gltf (any case). */
bool isGltfPath(const std::string& inPath);

}  // namespace KrLmx::gltf
