// The memory that a standard container holds outside itself, for the exporter's account of what it
// holds (LmxExporter::HeldBytes). Allocator overhead is left out.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

template <class T>
size_t heldBytes(const std::vector<T>& list) {
    return list.capacity() * sizeof(T);
}

/** Nothing for a text short enough to live inside the string object. */
inline size_t heldBytes(const std::string& text) {
    const char* const object = reinterpret_cast<const char*>(&text);
    const bool inside = !std::less<const char*>()(text.data(), object) &&
                        std::less<const char*>()(text.data(), object + sizeof(text));
    return inside ? 0 : text.capacity() + 1;
}
