// Room for a few more elements in a std::vector, growing geometrically: the lists that stay small
// (texture vertices, materials, polygons other than triangles) make room first and then append, so
// that a failed allocation leaves them as they were.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

/** After it, appending extra more elements to list cannot fail. */
template <class T>
void reserveFor(std::vector<T>& list, size_t extra) {
    const size_t size = list.size();
    if (list.capacity() - size >= extra) return;
    list.reserve(std::max(list.capacity() * 2, size + extra));
}
