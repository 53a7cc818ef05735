// A writer object handed to the document library; forwards to its storage and never lets an
// exception through: counts then answer 4294967295 and fills false.
#pragma once

#include "ILmxExtStorage.h"

namespace KrLmx {

class CLmxExtStorage;

class CLmxExtStorageWriter final : public ILmxExtStorageWriter::IWriter {
public:
    explicit CLmxExtStorageWriter(CLmxExtStorage* inStorage) : m_storage(inStorage) {}

    /** Lowers the storage's live-writer count, then deletes this object. */
    void destroy() override;
    unsigned getNbPoints() override;
    bool getPoint(CLmxPoint* outPoint, unsigned inIndex) override;
    unsigned getNbPolygons() override;
    bool getPolygon(ILmxPolygon* outPolygon, unsigned inIndex) override;

private:
    ~CLmxExtStorageWriter() = default;
    CLmxExtStorage* m_storage;
};

}  // namespace KrLmx
