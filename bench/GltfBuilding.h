// A glTF building as a host sends it: per mesh primitive its vertices in host units (world matrix
// applied, metres to feet, glTF's Y up to the host's Z up: (x, -z, y) / 0.3048) and its triangles.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "XCScene.h"

struct GltfPrimitive {
    std::vector<XCScene::Vertex> vertices;
    std::vector<uint32_t> triangles;  // three local indices per triangle
    int32_t material = -1;
};

struct GltfBuilding {
    std::vector<std::string> materialNames;
    std::vector<GltfPrimitive> primitives;

    size_t triangleCount() const;
    /** The three corners of every triangle, in order: the soup that addTriangle receives. */
    std::vector<XCScene::Vertex> soup() const;
    /** Every primitive's vertices one after the other: what addMeshVertex receives. */
    std::vector<XCScene::Vertex> meshVertices() const;
};

/** Reads a .glb or .gltf file; throws std::runtime_error with tinygltf's message when it cannot. */
GltfBuilding loadGltfBuilding(const std::string& path);
