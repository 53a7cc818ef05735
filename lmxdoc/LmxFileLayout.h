// Constants of the document file layout shared by the writer and the reader (docs/lmx-file-format.md).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace KrLmx::layout {

/** The first eight bytes of every document: "LMXD", CR LF, ^Z, LF (catches text-mode damage). */
inline constexpr std::array<uint8_t, 8> kMagic = {'L', 'M', 'X', 'D', 0x0D, 0x0A, 0x1A, 0x0A};
inline constexpr uint32_t kVersion = 50;

inline constexpr size_t kUuidSize = 16;
inline constexpr size_t kPointSize = 24;

// The smallest encoding of each record, used to bound a count by the bytes that follow it.
inline constexpr size_t kMinString = 1;  // absent optional text
inline constexpr size_t kMinPropertyList = 4;
inline constexpr size_t kMinViewInfo = kMinString + 4;
inline constexpr size_t kMinLayer = kUuidSize + kMinString;
inline constexpr size_t kMinProperty = kUuidSize + kMinString + 1 + 1;
inline constexpr size_t kMinDefinition = kUuidSize + kMinString + kMinPropertyList + 4 + 4;
inline constexpr size_t kMinInstance = kUuidSize + kMinString + kMinString + 1 + 1 + kMinPropertyList;
inline constexpr size_t kMinHeliodon = kUuidSize + kMinString + 5;
inline constexpr size_t kMinCamera = kUuidSize + kMinString + 1 + 1 + 1 + 1 + 1 + kMinViewInfo;
inline constexpr size_t kMinParallelView = kUuidSize + kMinString + 1 + 4 + 1 + 1 + 1 + kMinViewInfo;
inline constexpr size_t kMinPolygon = 4 + 4;
inline constexpr size_t kMinCorner = 4 + 4;
inline constexpr size_t kUVSize = 4 + 4;

}  // namespace KrLmx::layout
