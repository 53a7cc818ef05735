// Reference counting of the document manager: our own declaration of COM's IUnknown.
#pragma once

#include <cstdint>

namespace KrLmx {

/** A 128-bit interface identifier in COM's layout. */
struct LmxIID {
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];
};

using LmxResult = int32_t;
constexpr LmxResult kLmxOk = 0;
constexpr LmxResult kLmxNoInterface = static_cast<LmxResult>(0x80004002u);
constexpr LmxResult kLmxPointer = static_cast<LmxResult>(0x80004003u);

class IUnknown {
public:
    virtual LmxResult QueryInterface(const LmxIID& inIid, void** outObject) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

protected:
    ~IUnknown() = default;
};

}  // namespace KrLmx
