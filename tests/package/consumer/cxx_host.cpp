// package_cxx_host OUT.lmx: a C++ host of the document library (lmx::doc), installed or added as a
// subdirectory. It builds a document of one triangle through the interfaces, writes it to OUT.lmx
// and reads it back through the reader.
#include <ILmxExtStorage.h>
#include <ILmxMgr.h>
#include <ILmxWriteStream.h>
#include <LmxDocumentReader.h>
#include <LmxMgrFactory.h>
#include <TLmxComPtr.h>

#include <cstdio>
#include <exception>

using namespace KrLmx;

namespace {

// Adapts a C file to the stream interface. write returns nothing, so a short write is remembered
// in m_failed for main to ask about afterwards. The stream does not own the file: main opens and
// closes it.
class FileStream final : public ILmxWriteStream {
public:
    explicit FileStream(std::FILE* inFile) : m_file(inFile) {}
    void write(const void* inBuffer, size_t inNbBytes) override {
        // After one failure the || skips fwrite, so no later bytes land behind a gap.
        m_failed = m_failed || std::fwrite(inBuffer, 1, inNbBytes, m_file) != inNbBytes;
    }
    bool failed() const { return m_failed; }

private:
    std::FILE* m_file;
    bool m_failed = false;
};

/** One triangle, for every definition. */
class TriangleWriter final : public ILmxExtStorageWriter::IWriter {
public:
    // Nothing to free: the writer is a member of TriangleStorage and dies with it.
    void destroy() override {}
    unsigned getNbPoints() override { return 3; }
    // Index 0 gives the origin, 1 gives (30.48, 0, 0) and 2 gives (0, 30.48, 0).
    bool getPoint(CLmxPoint* outPoint, unsigned inIndex) override {
        *outPoint = CLmxPoint(inIndex == 1 ? 30.48 : 0.0, inIndex == 2 ? 30.48 : 0.0, 0.0);
        return true;
    }
    unsigned getNbPolygons() override { return 1; }
    bool getPolygon(ILmxPolygon* outPolygon, unsigned) override {
        for (int k = 0; k < 3; ++k) outPolygon->getVertexMgr()->createAt(-1)->setIndex(k);
        outPolygon->setMaterialIndex(0);
        return true;
    }
};

class TriangleStorage final : public ILmxExtStorageWriter {
public:
    // The writer holds no state, so every call can hand out the same one; the pointer is good only
    // while the storage lives.
    IWriter* createGeometryWriter(const CLmxUUID&) override { return &m_writer; }

private:
    TriangleWriter m_writer;
};

}  // namespace

// Exits with 2 on wrong usage, 1 on any failure it detects, and 0 only once the file has read back
// as expected.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: package_cxx_host OUT.lmx\n");
        return 2;
    }
    TLmxComPtr<ILmxMgr> mgr;
    newLmxMgr(mgr.GetPointerAdress(), eVersionLMX50, nullptr);
    if (!mgr) {
        std::fprintf(stderr, "package_cxx_host: the library made no manager\n");
        return 1;
    }
    mgr->getLayerMgr()->createAt(-1)->getBasicData()->setName("Revit");
    mgr->getObjectDefinitionMgr()->createAt(-1);

    std::FILE* file = std::fopen(argv[1], "wb");
    if (file == nullptr) return 1;
    FileStream stream(file);
    TriangleStorage storage;
    const bool written = mgr->writeDocument(&stream, &storage);
    // fclose stands first so that it runs whatever the write gave. It flushes what stdio still
    // buffers, so a full disk may show only here, and the reader below needs the complete file.
    if (std::fclose(file) != 0 || !written || stream.failed()) {
        std::fprintf(stderr, "package_cxx_host: the document was not written\n");
        return 1;
    }
    try {
        const doc::Document document = doc::readDocumentFile(argv[1]);
        // Each size is tested before element 0 is touched, so an empty list ends the condition
        // early.
        if (document.layers.size() != 1 || document.layers[0].name != "Revit" || document.definitions.size() != 1 ||
            document.definitions[0].polygonCount != 1) {
            std::fprintf(stderr, "package_cxx_host: %s does not read back as written\n", argv[1]);
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "package_cxx_host: %s\n", e.what());
        return 1;
    }
    std::printf("package_cxx_host: wrote and read %s\n", argv[1]);
    return 0;
}
