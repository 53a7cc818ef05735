#include "CLmxMgr.h"

#include <exception>
#include <new>

#include "CLmxDocumentWriter.h"
#include "LmxInterfaceIds.h"
#include "LmxMgrFactory.h"

namespace KrLmx {

namespace {

template <typename T>
T* appended(TLmxObjectMgr<T>& inList) {
    T* made = inList.createAt(-1);
    if (made == nullptr) throw std::bad_alloc();
    return made;
}

}  // namespace

CLmxMgr::CLmxMgr() {
    ILmxHeliodon* heliodon = appended<ILmxHeliodon>(m_heliodons);
    heliodon->getBasicData()->setName("Default");
    heliodon->getPlace().setLongitude(0);
    heliodon->getPlace().setLatitude(0);
    heliodon->getPlace().setTimeZone(0);
    heliodon->getTime().setHour(12);
    heliodon->getTime().setMinute(0);

    ILmxProperty* property = appended<ILmxProperty>(m_properties);
    property->getBasicData()->setName("Default");
    property->setDiffuse(TLmxColor<unsigned char>(128, 128, 128, 0));
}

LmxResult CLmxMgr::QueryInterface(const LmxIID& inIid, void** outObject) {
    if (outObject == nullptr) return kLmxPointer;
    if (sameIid(inIid, kIID_IUnknown)) {
        *outObject = static_cast<IUnknown*>(this);
    } else if (sameIid(inIid, kIID_ILmxMgr)) {
        *outObject = static_cast<ILmxMgr*>(this);
    } else {
        *outObject = nullptr;
        return kLmxNoInterface;
    }
    AddRef();
    return kLmxOk;
}

uint32_t CLmxMgr::AddRef() { return ++m_references; }

uint32_t CLmxMgr::Release() {
    const uint32_t left = --m_references;
    if (left == 0) delete this;
    return left;
}

bool CLmxMgr::writeDocument(ILmxWriteStream* inStream, ILmxExtStorageWriter* inStorage) {
    if (inStream == nullptr || inStorage == nullptr) return false;
    return CLmxDocumentWriter(*this, *inStream, *inStorage).write();
}

/**
 * The factory. Version 50 is the only one the library makes; any other version, a null outMgr or a
 * failed allocation gives no manager, and *outMgr is then left as it was (null, as the caller passes
 * it). The feedback object is not used.
 */
LMXDOC_API void newLmxMgr(ILmxMgr** outMgr, EVersionLMX inVersion, ILmxFeedback* /*inFeedback*/) {
    if (outMgr == nullptr || inVersion != eVersionLMX50) return;
    try {
        *outMgr = new CLmxMgr();
    } catch (const std::exception&) {
        // No memory, or no random source for the identifiers: no manager.
    }
}

}  // namespace KrLmx
