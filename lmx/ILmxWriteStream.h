// The byte sink the document library writes a document through.
#pragma once

#include <cstddef>

namespace KrLmx {

class ILmxWriteStream {
public:
    virtual void write(const void* inBuffer, size_t inNbBytes) = 0;

protected:
    ~ILmxWriteStream() = default;
};

}  // namespace KrLmx
