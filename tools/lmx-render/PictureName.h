// The file name of a view's picture.
#pragma once

#include <cstddef>
#include <string>

namespace KrLmx::render {

/**
 * "NN-NAME.png": NN the view's 1-based position among the document's views, two digits at least;
 * NAME the view's name with every run of characters other than ASCII letters, digits, '.', '-' and
 * '_' replaced by one '_', at most 80 bytes, "view" when nothing is left.
 */
std::string pictureName(std::size_t inPosition, const std::string& inViewName);

}  // namespace KrLmx::render
