// lmx-to-gltf DOC OUT: writes an LMX document as glTF 2.0, binary (.glb) or JSON (.gltf).
// Exit status: 0 written, 1 the document could not be read or the output not written, 2 bad usage.
// Faces and views that no valid glTF file can hold are left out, each kind counted on one line.
// The paths are taken in UTF-8 (on Windows from the wide command line, so that any name works).
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "LmxDocumentReader.h"
#include "OsProgramArguments.h"
#include "GltfExport.h"
#include "PrintableText.h"

using KrLmx::view::printable;

int main(int argc, char** argv) {
    const std::vector<std::string> args = LmxOs::programArguments(argc, argv);
    if (args.size() != 2 || args[0][0] == '-' || args[1][0] == '-' || !KrLmx::gltf::isGltfPath(args[1])) {
        std::cerr << "usage: lmx-to-gltf DOC OUT.glb|OUT.gltf\n";
        return 2;
    }
    const std::string& file = args[0];
    KrLmx::gltf::GltfModel model;
    try {
        KrLmx::doc::Document document = KrLmx::doc::readDocumentFile(file);
        const std::vector<KrLmx::view::ViewFrame> views = KrLmx::view::viewFrames(document);
        const KrLmx::view::SceneMesh scene = KrLmx::view::sceneMesh(document);
        // The scene holds what is drawn; the document's own geometry can go before the model is made.
        document = KrLmx::doc::Document();
        model = KrLmx::gltf::gltfModel(scene, views);
    } catch (const std::exception& e) {
        std::cerr << "lmx-to-gltf: " << printable(file + ": " + e.what()) << "\n";
        return 1;
    }
    if (model.facesLeftOut > 0)
        std::cerr << "lmx-to-gltf: " << printable(file) << ": " << model.facesLeftOut
                  << (model.facesLeftOut == 1 ? " face" : " faces") << " left out: a corner has no usable position\n";
    if (model.viewsLeftOut > 0)
        std::cerr << "lmx-to-gltf: " << printable(file) << ": " << model.viewsLeftOut
                  << (model.viewsLeftOut == 1 ? " view" : " views")
                  << " left out: no glTF camera can show it (position, target or size out of range)\n";
    try {
        KrLmx::gltf::writeGltf(model.model, args[1]);
    } catch (const std::exception& e) {
        std::cerr << "lmx-to-gltf: " << printable(e.what()) << "\n";
        return 1;
    }
    return 0;
}
