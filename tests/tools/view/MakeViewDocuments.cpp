// lmx_view_documents DIR [INSTANCES]: writes the hostile documents of ViewDocuments.h into DIR as
// NAME.lmx, and with INSTANCES also instances-INSTANCES.lmx, for the glTF validator and the figures.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "TestFolder.h"
#include "ViewDocuments.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: lmx_view_documents DIR [INSTANCES]\n");
        return 2;
    }
    try {
        const std::string dir = argv[1];
        for (const LmxViewTest::NamedDocument& d : LmxViewTest::hostileDocuments())
            LmxTest::writeBytes(dir + "/" + d.name + ".lmx", LmxViewTest::documentBytes(d.content));
        if (argc == 3) {
            const std::size_t count = std::strtoull(argv[2], nullptr, 10);
            LmxTest::writeBytes(dir + "/instances-" + std::to_string(count) + ".lmx",
                                LmxViewTest::documentBytes(LmxViewTest::instancesDocument(count)));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lmx_view_documents: %s\n", e.what());
        return 1;
    }
    return 0;
}
