// Value records exchanged with the document library.
#pragma once

#include <cstdint>

namespace KrLmx {

/** A point or direction in document length units. */
struct CLmxPoint {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    CLmxPoint() = default;
    CLmxPoint(double inX, double inY, double inZ) : x(inX), y(inY), z(inZ) {}
};

/** A 128-bit object identifier, four 32-bit words; all zero is the null identifier. */
struct CLmxUUID {
    uint32_t m_words[4] = {0, 0, 0, 0};

    bool operator==(const CLmxUUID& inOther) const {
        return m_words[0] == inOther.m_words[0] && m_words[1] == inOther.m_words[1] &&
               m_words[2] == inOther.m_words[2] && m_words[3] == inOther.m_words[3];
    }
    bool operator!=(const CLmxUUID& inOther) const { return !(*this == inOther); }
    bool IsNULL() const { return (m_words[0] | m_words[1] | m_words[2] | m_words[3]) == 0; }
};

/** A colour of four components stored a, r, g, b; built from (r, g, b, a). */
template <typename T>
struct TLmxColor {
    T a = 0;
    T r = 0;
    T g = 0;
    T b = 0;

    TLmxColor() = default;
    TLmxColor(T inR, T inG, T inB, T inA) : a(inA), r(inR), g(inG), b(inB) {}

    bool operator==(const TLmxColor& o) const { return a == o.a && r == o.r && g == o.g && b == o.b; }
};

/** One polygon corner: a point index, flags and a texture coordinate. */
class CLmxVertex {
public:
    /** Flag bit of a corner that carries a texture coordinate. */
    static constexpr int32_t kUseUV = 2;

    void setIndex(int32_t inIndex) { m_index = inIndex; }
    int32_t getIndex() const { return m_index; }

    void setFlags(int32_t inFlags) { m_flags = inFlags; }
    int32_t getFlags() const { return m_flags; }

    /** Sets or clears the UV bit; the other bits stay. */
    void setUseUV(bool inUseUV) { m_flags = inUseUV ? (m_flags | kUseUV) : (m_flags & ~kUseUV); }
    bool getUseUV() const { return (m_flags & kUseUV) != 0; }

    void setUV(float inU, float inV) {
        m_u = inU;
        m_v = inV;
    }
    float getU() const { return m_u; }
    float getV() const { return m_v; }

private:
    int32_t m_index = 0;
    int32_t m_flags = 0;
    float m_u = 0.0f;
    float m_v = 0.0f;
};

}  // namespace KrLmx
