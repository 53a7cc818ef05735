// lmx_view_documents DIR [INSTANCES [OWN]]: writes the hostile documents of ViewDocuments.h into DIR
// as NAME.lmx, and with INSTANCES also instances-INSTANCES.lmx (of them, the last OWN with a material
// of their own, then named instances-INSTANCES-own-OWN.lmx), for the glTF validator and the figures.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "TestFolder.h"
#include "ViewDocuments.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: lmx_view_documents DIR [INSTANCES [OWN]]\n");
        return 2;
    }
    try {
        const std::string dir = argv[1];
        for (const LmxViewTest::NamedDocument& d : LmxViewTest::hostileDocuments())
            LmxTest::writeBytes(dir + "/" + d.name + ".lmx", LmxViewTest::documentBytes(d.content));
        if (argc >= 3) {
            const std::size_t count = std::strtoull(argv[2], nullptr, 10);
            LmxViewTest::DocumentContent content = LmxViewTest::instancesDocument(count);
            std::string name = "instances-" + std::to_string(count);
            if (argc == 4) {
                content.ownMaterial = std::min<std::size_t>(count, std::strtoull(argv[3], nullptr, 10));
                name += "-own-" + std::to_string(content.ownMaterial);
            }
            LmxTest::writeBytes(dir + "/" + name + ".lmx", LmxViewTest::documentBytes(content));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lmx_view_documents: %s\n", e.what());
        return 1;
    }
    return 0;
}
