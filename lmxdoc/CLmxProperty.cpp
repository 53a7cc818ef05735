/*
 * Copies name and colours between two materials of this class; the target keeps its own
 * identifier.
 */
#include "CLmxProperty.h"

namespace KrLmx {

bool CLmxProperty::copyFrom(const ILmxProperty& inOther) {
    const auto* other = dynamic_cast<const CLmxProperty*>(&inOther);
    if (other == nullptr) return false;
    m_data.name = other->m_data.name;
    m_data.diffuse = other->m_data.diffuse;
    m_data.transparency = other->m_data.transparency;
    return true;
}

}  // namespace KrLmx
