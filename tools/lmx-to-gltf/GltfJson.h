// A glTF layout as the JSON text of a glTF 2.0 file, written out as it is made.
#pragma once

#include <functional>
#include <string_view>

#include "GltfLayout.h"
#include "SceneMesh.h"

namespace KrLmx::gltf {

/** Where the bytes of a file go: the file itself, or a count of them. */
class ByteSink {
public:
    virtual void write(std::string_view inBytes) = 0;

protected:
    ~ByteSink() = default;
};

/**
 * Writes the JSON of inLayout's model (of inScene, which it was made from) to inSink, in one line of
 * UTF-8. With inBufferUri, the buffer gets a "uri" whose text, between its quotes, inBufferUri writes
 * (a .gltf's embedded data); without, it has none (a .glb's binary chunk). Numbers are written with
 * the fewest digits that read back to the same double. Throws std::logic_error for a number JSON
 * cannot hold (the layout has none).
 */
void writeGltfJson(const GltfLayout& inLayout, const view::SceneMesh& inScene, ByteSink& inSink,
                   const std::function<void(ByteSink&)>& inBufferUri);

}  // namespace KrLmx::gltf
