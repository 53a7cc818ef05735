// A document's scene and views as a glTF 2.0 file, binary (.glb) or JSON with the buffer embedded
// (.gltf), streamed to the file as it is made: memory follows the scene, not the file.
#pragma once

#include <string>
#include <vector>

#include "GltfLayout.h"
#include "SceneMesh.h"
#include "ViewFrame.h"

namespace KrLmx::gltf {

/**
 * Writes inScene and inViews to inPath: binary glTF when inPath ends in .glb, JSON with the buffer
 * embedded as a data URI when it ends in .gltf (any case); whole or not at all (view::FileOutput).
 * Returns the layout written, which says what it left out. Throws std::runtime_error saying what
 * failed (a file that cannot be written; a model too large for a binary file's 4 GiB, before
 * anything is written), std::bad_alloc when memory runs out.
 */
GltfLayout writeGltf(const view::SceneMesh& inScene, const std::vector<view::ViewFrame>& inViews, const std::string& inPath);

/** True when inPath ends in .glb or .gltf (any case). */
bool isGltfPath(const std::string& inPath);

}  // namespace KrLmx::gltf
