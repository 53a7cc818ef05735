// lmx-to-gltf DOC OUT: writes an LMX document as glTF 2.0, binary (.glb) or JSON (.gltf).
// Exit status: 0 written, 1 the document could not be read, the output not written, or memory ran
// out, 2 bad usage. Faces and views that no valid glTF file can hold are left out, each kind counted
// on one line. The paths are taken in UTF-8 (on Windows from the wide command line, so that any name
// works).
#include <algorithm>
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "GltfFile.h"
#include "LmxDocumentReader.h"
#include "OsProgramArguments.h"
#include "PrintableText.h"

using KrLmx::view::printable;

namespace {

/** The tool, given its arguments without the program's name. */
int run(const std::vector<std::string>& inArgs) {
    if (inArgs.size() != 2 || inArgs[0].empty() || inArgs[0][0] == '-' || inArgs[1].empty() || inArgs[1][0] == '-' ||
        !KrLmx::gltf::isGltfPath(inArgs[1])) {
        std::cerr << "usage: lmx-to-gltf DOC OUT.glb|OUT.gltf\n";
        return 2;
    }
    const std::string& file = inArgs[0];
    std::vector<KrLmx::view::ViewFrame> views;
    KrLmx::view::SceneMesh scene;
    try {
        KrLmx::doc::Document document = KrLmx::doc::readDocumentFile(file);
        views = KrLmx::view::viewFrames(document);
        scene = KrLmx::view::sceneMesh(document);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        std::cerr << "lmx-to-gltf: " << printable(file + ": " + e.what()) << "\n";
        return 1;
    }
    if (scene.facesLeftOut > 0)
        std::cerr << "lmx-to-gltf: " << printable(file) << ": " << scene.facesLeftOut
                  << (scene.facesLeftOut == 1 ? " face" : " faces") << " left out: a corner has no usable position\n";
    const auto viewsLeftOut = std::count_if(views.begin(), views.end(), [](const auto& v) { return !v.problem.empty(); });
    if (viewsLeftOut > 0)
        std::cerr << "lmx-to-gltf: " << printable(file) << ": " << viewsLeftOut << (viewsLeftOut == 1 ? " view" : " views")
                  << " left out: no glTF camera can show it (position, target, focal length or size out of range)\n";
    try {
        KrLmx::gltf::writeGltf(scene, views, inArgs[1]);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        std::cerr << "lmx-to-gltf: " << printable(e.what()) << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args;
    try {
        args = LmxOs::programArguments(argc, argv);
        return run(args);
    } catch (const std::bad_alloc&) {
        // Whatever ran out, the output is as it was: every file goes through a FileOutput.
        std::cerr << "lmx-to-gltf: " << (args.empty() ? std::string() : printable(args[0]) + ": ") << "not enough memory\n";
    } catch (const std::exception& e) {
        std::cerr << "lmx-to-gltf: " << printable(e.what()) << "\n";
    }
    return 1;
}
