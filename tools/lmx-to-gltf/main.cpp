// lmx-to-gltf DOC OUT: writes an LMX document as glTF 2.0, binary (.glb) or JSON (.gltf).
// Exit status: 0 written, 1 the document could not be read or the output not written, 2 bad usage.
#include <exception>
#include <iostream>
#include <string>

#include "platform/doc/LmxDocumentReader.h"
#include "tools/lmx-to-gltf/GltfExport.h"

int main(int argc, char** argv) {
    if (argc != 3 || argv[1][0] == '-' || argv[2][0] == '-' || !KrLmx::gltf::isGltfPath(argv[2])) {
        std::cerr << "usage: lmx-to-gltf DOC OUT.glb|OUT.gltf\n";
        return 2;
    }
    const std::string file = argv[1];
    KrLmx::doc::Document document;
    try {
        document = KrLmx::doc::readDocumentFile(file);
    } catch (const std::exception& e) {
        std::cerr << "lmx-to-gltf: " << file << ": " << e.what() << "\n";
        return 1;
    }
    try {
        KrLmx::gltf::writeGltf(document, argv[2]);
    } catch (const std::exception& e) {
        std::cerr << "lmx-to-gltf: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
