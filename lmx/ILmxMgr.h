// The interfaces of the document library: the manager and every document object the system uses.
//
// Every object obtained from the manager is borrowed: it lives as long as the manager and is never
// released by the caller. Only the manager itself is reference counted (ILmxUnknown.h).
// Texts are zero-terminated UTF-8.
#pragma once

#include "ILmxUnknown.h"
#include "LmxTypes.h"
#include "TLmxObjectMgr.h"

namespace KrLmx {

class ILmxWriteStream;
class ILmxExtStorageWriter;
class ILmxFeedback;
template <typename T>
class TLmxComPtr;

/** Document format versions the library can produce. */
enum EVersionLMX : int32_t {
    eVersionLMX50 = 50,
};

class ILmxBasicData {
public:
    /** The object's identifier, unique within the document; used for cross-references. */
    virtual const CLmxUUID& getUUID() const = 0;
    virtual void setName(const char* inName) = 0;

protected:
    ~ILmxBasicData() = default;
};

class ILmxBasic {
public:
    virtual ILmxBasicData* getBasicData() const = 0;

protected:
    ~ILmxBasic() = default;
};

class ILmxProperty : public ILmxBasic {
public:
    virtual void setDiffuse(const TLmxColor<unsigned char>& inColor) = 0;
    virtual void setTransparency(const TLmxColor<unsigned char>& inColor) = 0;
    /** Makes this a copy of inOther's values (not of its identifier). */
    virtual bool copyFrom(const ILmxProperty& inOther) = 0;

protected:
    ~ILmxProperty() = default;
};

class ILmxLmxObjectDefinition : public ILmxBasic {
public:
    virtual TLmxObjectMgr<ILmxProperty>* getPropertyMgr() = 0;

protected:
    ~ILmxLmxObjectDefinition() = default;
};

class ILmxLayer : public ILmxBasic {
protected:
    ~ILmxLayer() = default;
};

class ILmxInternalComponentInstance {
public:
    virtual void setDefinition(const CLmxUUID& inDefinition) = 0;
    /** The identifier last given to setDefinition (null before). */
    virtual const CLmxUUID& getDefinition() const = 0;
    /** The component's material properties, or null. */
    virtual TLmxObjectMgr<ILmxProperty>* getPropertyMgr() = 0;

protected:
    ~ILmxInternalComponentInstance() = default;
};

class ILmxObjectInstance : public ILmxBasic {
public:
    virtual void setObjectName(const char* inName) = 0;
    /** The instance's own component, the same object on every call, or null. */
    virtual ILmxInternalComponentInstance* getInternalComponentInstance() = 0;
    virtual void setLayer(const CLmxUUID& inLayer) = 0;

protected:
    ~ILmxObjectInstance() = default;
};

class ILmxTime {
public:
    virtual void setHour(int inHour) = 0;
    virtual void setMinute(int inMinute) = 0;

protected:
    ~ILmxTime() = default;
};

/** A geographic place; every value in whole minutes (of arc, or of time for the zone). */
class ILmxPlace {
public:
    virtual void setLongitude(int inMinutes) = 0;
    virtual void setLatitude(int inMinutes) = 0;
    virtual void setTimeZone(int inMinutes) = 0;

protected:
    ~ILmxPlace() = default;
};

class ILmxHeliodon : public ILmxBasic {
public:
    virtual ILmxTime& getTime() = 0;
    virtual ILmxPlace& getPlace() = 0;

protected:
    ~ILmxHeliodon() = default;
};

class ILmxViewInfo {
public:
    virtual void setHeliodonName(const char* inName) = 0;
    /** The identifiers of the layers the view shows. */
    virtual TLmxObjectMgr<CLmxUUID>* getLayerUUIDMgr() = 0;

protected:
    ~ILmxViewInfo() = default;
};

class ILmxCamera : public ILmxBasic {
public:
    virtual ILmxViewInfo* getViewInfo() = 0;
    virtual void setPosition(const CLmxPoint& inPosition) = 0;
    virtual void setTarget(const CLmxPoint& inTarget) = 0;
    virtual void makeCurrent() = 0;
    virtual void setRoll(double inRoll) = 0;
    virtual void setFocal(double inFocal) = 0;

protected:
    ~ILmxCamera() = default;
};

class ILmxParallelView : public ILmxBasic {
public:
    virtual ILmxViewInfo* getViewInfo() = 0;
    virtual void setViewType(int inViewType) = 0;
    virtual void setCurrent(int inCurrent) = 0;
    virtual void setSize(double inSize) = 0;
    virtual void setPosition(const CLmxPoint& inPosition) = 0;
    virtual void setTarget(const CLmxPoint& inTarget) = 0;

protected:
    ~ILmxParallelView() = default;
};

class ILmxPolygon {
public:
    virtual void setMaterialIndex(int inMaterialIndex) = 0;
    /** The polygon's corners, or null. */
    virtual TLmxObjectMgr<CLmxVertex>* getVertexMgr() = 0;

protected:
    ~ILmxPolygon() = default;
};

class ILmxMgr : public IUnknown {
public:
    /**
     * A new manager from the library's factory (KrLmx::newLmxMgr, declared by the library:
     * LmxMgrFactory.h), version 50; empty when the library made none. The system's only way to
     * obtain a manager; defined beside the library (lmxdoc/LmxMgrFactory.cpp), linked into its user.
     */
    static TLmxComPtr<ILmxMgr> newLmxMgr(ILmxFeedback* feedback);

    /** Writes the whole document to inStream, pulling each definition's geometry from inStorage. */
    virtual bool writeDocument(ILmxWriteStream* inStream, ILmxExtStorageWriter* inStorage) = 0;
    virtual TLmxObjectMgr<ILmxCamera>* getCameraMgr() = 0;
    /** The manager's own property collection. */
    virtual TLmxObjectMgr<ILmxProperty>* getPropertyMgr() = 0;
    virtual TLmxObjectMgr<ILmxParallelView>* getParallelViewMgr() = 0;
    virtual TLmxObjectMgr<ILmxHeliodon>* getHeliodonMgr() = 0;
    virtual TLmxObjectMgr<ILmxObjectInstance>* getObjectInstanceMgr() = 0;
    virtual TLmxObjectMgr<ILmxLayer>* getLayerMgr() = 0;
    virtual TLmxObjectMgr<ILmxLmxObjectDefinition>* getObjectDefinitionMgr() = 0;

protected:
    ~ILmxMgr() = default;
};

}  // namespace KrLmx
