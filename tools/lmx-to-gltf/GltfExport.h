// A document as a glTF 2.0 model: metres, Y up, one mesh with a primitive per material, a material per
// property, a camera node per view with the current view first.
#pragma once

#include <string>

#include <tiny_gltf.h>

#include "platform/doc/LmxDocument.h"

namespace KrLmx::gltf {

/** The model for inDocument (read with its geometry). */
tinygltf::Model gltfModel(const doc::Document& inDocument);

/**
 * Writes inDocument to inPath, binary glTF when inPath ends in .glb, JSON with the buffer embedded
 * when it ends in .gltf, whole or not at all. Throws std::runtime_error saying what failed.
 */
void writeGltf(const doc::Document& inDocument, const std::string& inPath);

/** True when inPath ends in .glb or .gltf (any case). */
bool isGltfPath(const std::string& inPath);

}  // namespace KrLmx::gltf
