// UTF-8 checks for the texts the document stores.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace KrLmx::utf8 {

/** The offset of the first byte of inText that is not part of a well-formed sequence, or npos. */
size_t findIllFormed(std::string_view inText);

/**
 * inText with each maximal ill-formed subpart replaced by U+FFFD: the text the document stores for a
 * name given as bytes that are not UTF-8.
 */
std::string toWellFormed(std::string_view inText);

/** What the document stores for a text given to a setter: null stays unset, the rest well-formed. */
std::optional<std::string> storedText(const char* inText);

}  // namespace KrLmx::utf8
