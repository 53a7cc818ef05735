// lmx-render DOC --out DIR [--width W] [--height H] [--view NAME]: a PNG picture of each camera and
// parallel view of an LMX document (or of those named NAME), DIR/NN-NAME.png, one line printed per
// picture. Exit status: 0 done (also for a document without views, which gets a line saying so),
// 1 the document could not be read, no view has the name, a picture could not be made or written,
// or memory ran out, 2 bad usage.
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "LmxDocumentReader.h"
#include "OffscreenRenderer.h"
#include "OsProgramArguments.h"
#include "PictureName.h"
#include "PngImage.h"
#include "FileOutput.h"
#include "PrintableText.h"
#include "SceneMesh.h"
#include "ViewFrame.h"

#if defined(__SANITIZE_ADDRESS__)
// OSMesa keeps its framebuffers for the life of the process; that is Mesa's, not ours to report.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() { return "leak:libOSMesa.so\n"; }
// Without this option LeakSanitizer would list the matched suppressions on exit.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

namespace {

using KrLmx::view::printable;

constexpr const char* kUsage = "usage: lmx-render DOC --out DIR [--width W] [--height H] [--view NAME]\n";
// Bounds each side, so the RGB bytes of the largest picture, 8192 * 8192 * 3 = 201326592, still
// fit in an int.
constexpr int kMaxSide = 8192;

// The view is optional rather than an empty string, so that --view "" can ask for views whose name
// is empty.
struct Options {
    std::string document;
    std::string folder;
    int width = 1280;
    int height = 720;
    std::optional<std::string> view;
};

// Accepts a whole decimal number from 1 to kMaxSide: "640" passes, while "640px", "0" and "9000"
// fail. On failure out keeps its value.
bool parseSide(const std::string& inText, int& out) {
    const char* text = inText.c_str();
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it, so an older error would otherwise be
    // taken for this one.
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || v < 1 || v > kMaxSide) return false;
    out = static_cast<int>(v);
    return true;
}

// One pass over the arguments; each branch also tests that its option has a value and was not
// given before. A repeated option, one without its value, an unknown one or a second document
// therefore falls through to the last branch and makes the whole command line invalid.
std::optional<Options> parse(const std::vector<std::string>& inArgs) {
    Options o;
    bool out = false, width = false, height = false;
    for (std::size_t i = 0; i < inArgs.size(); ++i) {
        const std::string& arg = inArgs[i];
        const bool hasValue = i + 1 < inArgs.size();
        if (arg == "--out" && hasValue && !out) {
            o.folder = inArgs[++i];
            out = !o.folder.empty();
            if (!out) return std::nullopt;
        } else if (arg == "--width" && hasValue && !width) {
            if (!parseSide(inArgs[++i], o.width)) return std::nullopt;
            width = true;
        } else if (arg == "--height" && hasValue && !height) {
            if (!parseSide(inArgs[++i], o.height)) return std::nullopt;
            height = true;
        } else if (arg == "--view" && hasValue && !o.view) {
            // The value is taken as it stands, even with a leading dash: "--view --out" asks for a
            // view named "--out".
            o.view = inArgs[++i];
        } else if (!arg.empty() && arg[0] != '-' && o.document.empty()) {
            o.document = arg;
        } else {
            return std::nullopt;
        }
    }
    if (o.document.empty() || !out) return std::nullopt;
    return o;
}

/** The tool, given its arguments without the program's name. */
int run(const std::vector<std::string>& inArgs) {
    const std::optional<Options> options = parse(inArgs);
    if (!options) {
        std::cerr << kUsage;
        return 2;
    }
    const Options& o = *options;

    KrLmx::doc::Document document;
    try {
        document = KrLmx::doc::readDocumentFile(o.document);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        std::cerr << "lmx-render: " << printable(o.document + ": " + e.what()) << "\n";
        return 1;
    }

    std::vector<KrLmx::view::ViewFrame> views = KrLmx::view::viewFrames(document);
    if (views.empty()) {
        std::cout << "lmx-render: " << printable(o.document) << " has no camera or parallel view: no picture made\n";
        return 0;
    }
    if (o.view) {
        std::erase_if(views, [&](const KrLmx::view::ViewFrame& v) { return v.name != *o.view; });
        if (views.empty()) {
            std::cerr << "lmx-render: " << printable(o.document + ": no view is named '" + *o.view + "'") << "\n";
            return 1;
        }
    }

    try {
        std::error_code error;
        std::filesystem::create_directories(o.folder, error);
        if (error) throw std::runtime_error("cannot make the folder " + o.folder + ": " + error.message());
        if (!std::filesystem::is_directory(o.folder)) throw std::runtime_error(o.folder + " is not a folder");

        KrLmx::render::OffscreenRenderer renderer(o.width, o.height);
        const KrLmx::view::SceneMesh scene = KrLmx::view::sceneMesh(document);
        // The scene holds what is drawn; the document's own geometry can go.
        document = KrLmx::doc::Document();
        if (scene.facesLeftOut > 0)
            std::cerr << "lmx-render: " << printable(o.document) << ": " << scene.facesLeftOut
                      << (scene.facesLeftOut == 1 ? " face" : " faces") << " left out: a corner has no usable position\n";
        renderer.setScene(scene);
        const bool timed = std::getenv("LMX_RENDER_TIMES") != nullptr;
        for (const KrLmx::view::ViewFrame& v : views) {
            const auto start = std::chrono::steady_clock::now();
            const KrLmx::render::OffscreenRenderer::Picture picture = renderer.render(v);
            const std::string png = KrLmx::render::encodePng(picture.rgb, o.width, o.height);
            const std::string path =
                (std::filesystem::path(o.folder) / KrLmx::render::pictureName(v.position, v.name)).string();
            KrLmx::view::writeFileWhole(path, png);
            const std::string shown = KrLmx::view::printable(path);
            if (!picture.nothingDrawn.empty())
                std::cerr << "lmx-render: " << shown << " shows nothing: " << picture.nothingDrawn << "\n";
            std::cout << shown;
            if (timed) {
                const std::chrono::duration<double, std::milli> ms = std::chrono::steady_clock::now() - start;
                std::cout << " (" << ms.count() << " ms)";
            }
            std::cout << "\n" << std::flush;
        }
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        std::cerr << "lmx-render: " << printable(e.what()) << "\n";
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
        // Every picture goes through a FileOutput: the one being written when memory ran out is not left.
        std::cerr << "lmx-render: not enough memory\n";
    } catch (const std::exception& e) {
        std::cerr << "lmx-render: " << printable(e.what()) << "\n";
    }
    return 1;
}
