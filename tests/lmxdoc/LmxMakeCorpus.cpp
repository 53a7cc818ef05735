// lmxdoc_make_corpus DIR: writes seed documents for the reader's fuzzer, made by our own writer.
#include <cstdio>
#include <fstream>
#include <string>

#include "LmxDocTestSupport.h"

namespace {

using namespace KrLmx;

// A path that cannot be opened leaves the stream in a failed state, the write then does nothing,
// and the one test at the end answers false for a failed open and a failed write alike.
bool save(const std::string& inPath, const std::vector<std::byte>& inBytes) {
    std::ofstream out(inPath, std::ios::binary);
    out.write(reinterpret_cast<const char*>(inBytes.data()), static_cast<std::streamsize>(inBytes.size()));
    return static_cast<bool>(out);
}

// The instance names its layer and definition by identifier, so both must exist first:
// writeDocument answers false when either reference names no object of the right kind.
std::vector<std::byte> stripDocument(unsigned inTriangles) {
    auto mgr = test::newManager();
    ILmxLayer* layer = mgr->getLayerMgr()->createAt(-1);
    ILmxLmxObjectDefinition* definition = mgr->getObjectDefinitionMgr()->createAt(-1);
    ILmxObjectInstance* instance = mgr->getObjectInstanceMgr()->createAt(-1);
    instance->setLayer(layer->getBasicData()->getUUID());
    instance->getInternalComponentInstance()->setDefinition(definition->getBasicData()->getUUID());
    test::CStripStorage storage(inTriangles);
    test::CMemoryStream stream;
    static_cast<ILmxMgr*>(mgr)->writeDocument(&stream, &storage);
    return stream.bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: lmxdoc_make_corpus DIR\n");
        return 2;
    }
    const std::string dir = argv[1];

    auto empty = test::newManager();
    auto sample = test::newManager();
    // The geometry comes back apart from the manager, which does not hold it, so it has to be
    // handed to writtenBytes again below.
    const auto geometry = test::fillSampleDocument(*static_cast<ILmxMgr*>(sample));

    // The && chain stops at the first seed that cannot be saved, and the later ones are then not
    // attempted.
    const bool saved = save(dir + "/seed-new-document.lmx", test::writtenBytes(*static_cast<ILmxMgr*>(empty), {})) &&
                       save(dir + "/seed-sample.lmx", test::writtenBytes(*static_cast<ILmxMgr*>(sample), geometry)) &&
                       save(dir + "/seed-strip.lmx", stripDocument(12));
    if (!saved) {
        std::fprintf(stderr, "lmxdoc_make_corpus: cannot write the seeds into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
