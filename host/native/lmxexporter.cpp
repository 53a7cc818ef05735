// The C ABI of lmxexporter.h. Each function checks its pointers, counts and ranges, converts its
// text to UTF-8 and forwards to the handle's LmxExporter, all inside LmxAbi::guard.
#include "lmxexporter.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "LmxAbiGuard.h"
#include "LmxExporterHandle.h"
#include "CUnicode.h"

#if defined(LMX_EXPORTER_LIFETIME_HOOKS)
// Only in the test build of this library, which counts creations and releases per handle.
void lmxLifetimeCreated(lmx_exporter* e);
/** False when e is no live handle: then nothing is released. */
bool lmxLifetimeReleasing(lmx_exporter* e) noexcept;
#endif

namespace LmxAbi {

namespace {

/** What a failure keeps. */
struct Failure {
    // Owned copies, so a message built inside an exception that is already gone stays readable by
    // the host. The buffers are overwritten by this thread's next failure.
    std::string text;
    std::string path;
    std::string reason;
    // Stands in for the text, the others "", when keeping them failed.
    const char* fallback = nullptr;
};

// This thread's failure texts. Strings are constructed and destroyed, so reaching them goes through
// an initialisation check: only failures and the readers do.
thread_local Failure t_failure;

// This thread's last failure, or null after a success. Constant-initialised and trivially destroyed,
// so that reaching it is a single thread-local lookup, the whole cost of a success.
thread_local const Failure* t_last = nullptr;

}  // namespace

// Follows t_last instead of testing t_failure, so a success reads as "" without the strings being
// touched, even though t_failure may still hold an older failure.
const char* LastError::text() noexcept {
    const Failure* failure = t_last;
    if (failure == nullptr) return "";
    // The fallback goes first because set() empties the text whenever it installs one.
    return failure->fallback != nullptr ? failure->fallback : failure->text.c_str();
}

const char* LastError::path() noexcept {
    const Failure* failure = t_last;
    // The && binds before the ?:, so the path is read only when there is a failure and its strings
    // were kept; otherwise the answer is "".
    return failure != nullptr && failure->fallback == nullptr ? failure->path.c_str() : "";
}

const char* LastError::reason() noexcept {
    const Failure* failure = t_last;
    return failure != nullptr && failure->fallback == nullptr ? failure->reason.c_str() : "";
}

// Drops only the pointer. The old strings stay in t_failure until the next set() overwrites them,
// which keeps this to one thread-local write.
void LastError::clear() noexcept { t_last = nullptr; }

// Passing "" for path and reason wipes those of an earlier failure, so a failure without a file
// cannot show the file of a previous one.
void LastError::set(const char* inText) noexcept { set(inText, "", ""); }

void LastError::set(const char* inText, const char* inPath, const char* inReason) noexcept {
    // The thread's first failure constructs t_failure here.
    Failure& failure = t_failure;
    // Reset before the copies: a fallback left from an earlier failure would otherwise hide the
    // new text from all three readers.
    failure.fallback = nullptr;
    try {
        // Null becomes "" because assigning a null pointer to a std::string is undefined. Each
        // assign may allocate, and so may throw.
        failure.text.assign(inText != nullptr ? inText : "");
        failure.path.assign(inPath != nullptr ? inPath : "");
        failure.reason.assign(inReason != nullptr ? inReason : "");
    } catch (...) {
        // The copy may have stopped halfway, for example with the new text beside the previous
        // failure's path. Clearing all three avoids such a mixture and needs no allocation.
        failure.text.clear();
        failure.path.clear();
        failure.reason.clear();
        // A literal has static storage, so this works with no memory left and the pointer does not
        // expire.
        failure.fallback = "out of memory while keeping the failure's text";
    }
    // Reached after both outcomes, so a failure whose text could not be kept still counts as one.
    // The pointer stays on this thread, as does the object it names.
    t_last = &failure;
}

}  // namespace LmxAbi

namespace {

using LmxAbi::guard;
using LmxAbi::NullArgument;

// inWhat: a literal naming the function and the pointer, e.g. "lmx_exporter_is_empty - e is NULL".
template <typename T>
T& deref(T* inPtr, const char* inWhat) {
    // A type of its own keeps null handles and out-pointers (status 6) apart from null texts and
    // arrays, which throw std::invalid_argument (status 3).
    if (inPtr == nullptr) throw NullArgument(inWhat);
    return *inPtr;
}

std::string toUtf8(const char16_t* inText, const char* inWhat) {
    // Checked first because the conversion gets the pointer alone, without a length.
    if (inText == nullptr) throw std::invalid_argument(inWhat);
    return Korvane::CUnicode::UTF16ToUTF8(inText);
}

// A caller's array of count records of kPer elements each: null only when empty, and small enough
// to lie in memory (which every count does where size_t has 64 bits). inWhat names the function
// and the array, e.g. "lmx_exporter_add_mesh - vertices".
template <size_t kPer, class T>
void requireArray(const T* inArray, uint32_t inCount, const char* inWhat) {
    // A null array with count 0 passes and reaches the exporter as null. With count 5 the message
    // ends "is NULL and its count is 5".
    if (inArray == nullptr && inCount != 0)
        throw std::invalid_argument(std::string(inWhat) + " is NULL and its count is " + std::to_string(inCount));
    // Three doubles take 24 bytes a record. With a 32-bit ptrdiff_t the limit is 2147483647 / 24 =
    // 89478485 records, below UINT32_MAX, so the test is compiled in; with 64 bits the limit lies
    // far above and it vanishes.
    if constexpr (UINT32_MAX > PTRDIFF_MAX / (kPer * sizeof(T))) {
        // Divides the limit instead of multiplying the count, since a product such as inCount * 24
        // could wrap in 32 bits and pass.
        if (inCount > PTRDIFF_MAX / (kPer * sizeof(T)))
            throw std::invalid_argument(std::string(inWhat) + " cannot hold " + std::to_string(inCount) +
                                        " records in this process's memory");
    }
}

// inWhat: a literal naming the function and the value, e.g. "lmx_exporter_add_heliodon_at - hour".
void requireRange(int32_t inValue, int32_t inLowest, int32_t inHighest, const char* inWhat) {
    // Both ends are allowed: with 0..23, hour 23 passes and hour 24 gives a message ending "is 24,
    // outside 0..23".
    if (inValue < inLowest || inValue > inHighest)
        throw std::invalid_argument(std::string(inWhat) + " is " + std::to_string(inValue) + ", outside " +
                                    std::to_string(inLowest) + ".." + std::to_string(inHighest));
}

}  // namespace

extern "C" {

int lmx_exporter_new(lmx_exporter** out) {
    return guard([&] {
        lmx_exporter*& result = deref(out, "lmx_exporter_new - out is NULL");
        // Comes before the allocation, so a creation that throws leaves the caller with NULL and
        // not an uninitialised pointer.
        result = nullptr;
        auto created = std::make_unique<lmx_exporter>();
#if defined(LMX_EXPORTER_LIFETIME_HOOKS)
        // The hook is not noexcept. It runs while the unique_ptr still owns the exporter, so a
        // throw here destroys it and leaves *out NULL.
        lmxLifetimeCreated(created.get());
#endif
        // Ownership passes to the caller in the last step, after which nothing can throw.
        result = created.release();
    });
}

void lmx_exporter_free(lmx_exporter* e) {
    // Returns before the hook, so a null handle is not reported to it as a release.
    if (e == nullptr) return;
#if defined(LMX_EXPORTER_LIFETIME_HOOKS)
    // Must run before the delete, while the handle can still be recognised as live; on false the
    // pointer is not dereferenced.
    if (!lmxLifetimeReleasing(e)) return;
#endif
    delete e;
}

int lmx_exporter_is_empty(const lmx_exporter* e, int* out) {
    return guard([&] {
        const LmxExporter& exporter = deref(e, "lmx_exporter_is_empty - e is NULL").exporter;
        int& result = deref(out, "lmx_exporter_is_empty - out is NULL");
        // The assignment happens after the call returns, so an exception leaves *out as it was.
        result = exporter.IsEmpty() ? 1 : 0;
    });
}

int lmx_exporter_export(lmx_exporter* e, const char16_t* fileName, int* out) {
    return guard([&] {
        LmxExporter& exporter = deref(e, "lmx_exporter_export - e is NULL").exporter;
        // Checked before exporting: otherwise a null out would be noticed only once the file had
        // been replaced.
        int& result = deref(out, "lmx_exporter_export - out is NULL");
        const std::string utf8 = toUtf8(fileName, "lmx_exporter_export - fileName is NULL");
        // A false from Export is no failure to guard: the status stays OK and *out is 0, so a
        // caller has to look at both.
        result = exporter.Export(utf8.c_str()) ? 1 : 0;
    });
}

int lmx_exporter_add_heliodon(lmx_exporter* e, const char16_t* name, double latitude, double longitude,
                              double timezone, int32_t* out) {
    return guard([&] {
        LmxExporter& exporter = deref(e, "lmx_exporter_add_heliodon - e is NULL").exporter;
        // Tested before anything is added, or a sun setting would be collected whose index the
        // caller never learns.
        int32_t& result = deref(out, "lmx_exporter_add_heliodon - out is NULL");
        const std::string utf8 = toUtf8(name, "lmx_exporter_add_heliodon - name is NULL");
        result = exporter.AddHeliodon(utf8.c_str(), latitude, longitude, timezone);
    });
}

int lmx_exporter_add_heliodon_at(lmx_exporter* e, const char16_t* name, double latitude, double longitude,
                                 double timezone, int32_t hour, int32_t minute, int32_t* out) {
    return guard([&] {
        LmxExporter& exporter = deref(e, "lmx_exporter_add_heliodon_at - e is NULL").exporter;
        int32_t& result = deref(out, "lmx_exporter_add_heliodon_at - out is NULL");
        const std::string utf8 = toUtf8(name, "lmx_exporter_add_heliodon_at - name is NULL");
        // Both ranges are tested before the exporter is called. If both values are wrong, the
        // failure names the hour.
        requireRange(hour, 0, 23, "lmx_exporter_add_heliodon_at - hour");
        requireRange(minute, 0, 59, "lmx_exporter_add_heliodon_at - minute");
        result = exporter.AddHeliodon(utf8.c_str(), latitude, longitude, timezone, hour, minute);
    });
}

int lmx_exporter_add_view(lmx_exporter* e, const char16_t* name, int isActive, int isPerspective,
                          int32_t heliodonIndex, int32_t scale, double eyeX, double eyeY, double eyeZ, double dirX,
                          double dirY, double dirZ, double upX, double upY, double upZ, int32_t* out) {
    return guard([&] {
        LmxExporter& exporter = deref(e, "lmx_exporter_add_view - e is NULL").exporter;
        int32_t& result = deref(out, "lmx_exporter_add_view - out is NULL");
        const std::string utf8 = toUtf8(name, "lmx_exporter_add_view - name is NULL");
        const XCScene::Vertex eyePosition(eyeX, eyeY, eyeZ);
        const XCScene::Vertex viewDirection(dirX, dirY, dirZ);
        const XCScene::Vertex upDirection(upX, upY, upZ);
        // Comparing with 0 makes every nonzero int true, -1 included. heliodonIndex and scale go
        // on unchecked.
        result = exporter.AddView(utf8.c_str(), isActive != 0, isPerspective != 0, heliodonIndex, scale, eyePosition,
                                  viewDirection, upDirection);
    });
}

int lmx_exporter_add_material(lmx_exporter* e, const char16_t* name, double r, double g, double b,
                              double transparency, int32_t* out) {
    return guard([&] {
        LmxExporter& exporter = deref(e, "lmx_exporter_add_material - e is NULL").exporter;
        int32_t& result = deref(out, "lmx_exporter_add_material - out is NULL");
        const std::string utf8 = toUtf8(name, "lmx_exporter_add_material - name is NULL");
        // No range check on the colour or transparency here; the doubles reach the exporter as
        // given.
        result = exporter.AddMaterial(utf8.c_str(), r, g, b, transparency);
    });
}

int lmx_exporter_add_triangle(lmx_exporter* e, double x1, double y1, double z1, double x2, double y2, double z2,
                              double x3, double y3, double z3, int32_t materialIndex) {
    return guard([&] {
        LmxExporter& exporter = deref(e, "lmx_exporter_add_triangle - e is NULL").exporter;
        // materialIndex is forwarded untested, so -1 and indices that name no material pass this
        // layer without an error.
        exporter.AddTriangle(XCScene::Vertex(x1, y1, z1), XCScene::Vertex(x2, y2, z2), XCScene::Vertex(x3, y3, z3),
                             materialIndex);
    });
}

int lmx_exporter_begin_mesh(lmx_exporter* e) {
    return guard([&] { deref(e, "lmx_exporter_begin_mesh - e is NULL").exporter.BeginMesh(); });
}

int lmx_exporter_add_mesh_vertex(lmx_exporter* e, double x, double y, double z) {
    return guard([&] {
        deref(e, "lmx_exporter_add_mesh_vertex - e is NULL").exporter.AddMeshVertex(XCScene::Vertex(x, y, z));
    });
}

int lmx_exporter_add_mesh_triangle(lmx_exporter* e, uint32_t v1, uint32_t v2, uint32_t v3, int32_t materialIndex) {
    return guard([&] {
        // The positions are not checked here, so a dropped triangle still returns LMX_STATUS_OK.
        deref(e, "lmx_exporter_add_mesh_triangle - e is NULL").exporter.AddMeshTriangle(v1, v2, v3, materialIndex);
    });
}

int lmx_exporter_end_mesh(lmx_exporter* e) {
    return guard([&] { deref(e, "lmx_exporter_end_mesh - e is NULL").exporter.EndMesh(); });
}

int lmx_exporter_add_mesh(lmx_exporter* e, const double* vertices, uint32_t vertexCount, const uint32_t* triangles,
                          uint32_t triangleCount, int32_t materialIndex) {
    return guard([&] {
        LmxExporter& exporter = deref(e, "lmx_exporter_add_mesh - e is NULL").exporter;
        // Both arrays are tested before AddMesh, so a bad triangles array cannot leave the
        // vertices collected. Four vertices and two triangles mean 12 doubles and 6 positions; the
        // positions' values are not looked at here.
        requireArray<3>(vertices, vertexCount, "lmx_exporter_add_mesh - vertices");
        requireArray<3>(triangles, triangleCount, "lmx_exporter_add_mesh - triangles");
        exporter.AddMesh(vertices, vertexCount, triangles, triangleCount, materialIndex);
    });
}

int lmx_exporter_add_triangles(lmx_exporter* e, const double* corners, uint32_t triangleCount, int32_t materialIndex) {
    return guard([&] {
        LmxExporter& exporter = deref(e, "lmx_exporter_add_triangles - e is NULL").exporter;
        // Nine doubles make one record, so triangleCount 2 means 18 doubles are read.
        requireArray<9>(corners, triangleCount, "lmx_exporter_add_triangles - corners");
        exporter.AddTriangles(corners, triangleCount, materialIndex);
    });
}

int lmx_exporter_begin_element(lmx_exporter* e, const char16_t* name, const char16_t* category) {
    return guard([&] {
        LmxExporter& exporter = deref(e, "lmx_exporter_begin_element - e is NULL").exporter;
        // Both texts are converted before the element is opened, so a null category leaves no
        // element open. The two strings live until BeginElement returns.
        const std::string utf8Name = toUtf8(name, "lmx_exporter_begin_element - name is NULL");
        const std::string utf8Category = toUtf8(category, "lmx_exporter_begin_element - category is NULL");
        exporter.BeginElement(utf8Name.c_str(), utf8Category.c_str());
    });
}

int lmx_exporter_end_element(lmx_exporter* e) {
    return guard([&] { deref(e, "lmx_exporter_end_element - e is NULL").exporter.EndElement(); });
}

int lmx_exporter_memory(const lmx_exporter* e, uint64_t* out) {
    return guard([&] {
        const LmxExporter& exporter = deref(e, "lmx_exporter_memory - e is NULL").exporter;
        // In an assignment the right side is evaluated first, so HeldBytes runs before out is
        // tested. That is harmless, as it only reads.
        deref(out, "lmx_exporter_memory - out is NULL") = exporter.HeldBytes();
    });
}

// The three readers bypass guard: if reading counted as a successful call, asking for the text
// would empty the path and reason before the host could fetch them.
const char* lmx_last_error(void) { return LmxAbi::LastError::text(); }

const char* lmx_last_error_path(void) { return LmxAbi::LastError::path(); }

const char* lmx_last_error_reason(void) { return LmxAbi::LastError::reason(); }

}  // extern "C"
