// A reader object handed to the document library; forwards to its storage, catching nothing.
#pragma once

#include "ILmxExtStorage.h"

namespace KrLmx {

class CLmxExtStorage;

class CLmxExtStorageReader final : public ILmxExtStorageReader::IReader {
public:
    explicit CLmxExtStorageReader(CLmxExtStorage* inStorage) : m_storage(inStorage) {}

    /** Lowers the storage's live-reader count, then deletes this object. */
    void destroy() override;
    void setNbPoints(unsigned inNbPoints) override;
    bool setPoint(const CLmxPoint& inPoint, unsigned inIndex) override;
    void setNbPolygons(unsigned inNbPolygons) override;
    bool setPolygon(const ILmxPolygon& inPolygon, unsigned inIndex) override;

private:
    ~CLmxExtStorageReader() = default;
    CLmxExtStorage* m_storage;
};

}  // namespace KrLmx
