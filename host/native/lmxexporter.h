/*
 * The native entry of the LMX exporter: a C ABI over one LmxExporter per handle, for the .NET class
 * LmxExporterMgd.MgdLmxExporter and any other host that can call C.
 *
 * An exporter collects triangles, materials, views and sun settings, and writes them as one LMX
 * document at each export. Vertices merge exactly when "%0.17f %0.17f %0.17f" prints their
 * coordinates alike (-0.0 and 0.0 do not merge; every NaN of one sign merges), among everything
 * collected outside any element, or within one element (lmx_exporter_begin_element). Nothing
 * collected is ever removed: indices that a function hands out stay valid for the exporter's
 * lifetime.
 *
 * Every function but lmx_exporter_free and the lmx_last_error* functions returns an lmx_status, as
 * an int. After a status other than LMX_STATUS_OK, lmx_last_error() gives the failure's text;
 * out-pointers are then left as they were (lmx_exporter_new sets *out to NULL first), and a
 * collecting function that fails on its arguments or the exporter's state has collected nothing.
 *
 * Texts are zero-terminated UTF-16 (a NULL text is status 3); each is converted to UTF-8 before the
 * exporter sees it (an ill-formed sequence becomes U+FFFD), and needs to live only for the duration
 * of the call. Arrays likewise are read during the call only.
 *
 * Units: lengths in feet (the document holds centimetres), angles in radians, the time zone in
 * hours. Colours and transparency are fractions from 0 to 1, each turned into a byte as
 * x * 255 truncated, modulo 256 (a value that is not finite gives 0): nothing is clamped, so 1.5 gives
 * 126, and a colour given from 0 to 255 gives another colour without a word.
 *
 * A handle is used by one thread at a time. No C++ exception ever leaves these functions.
 */
#ifndef LMX_EXPORTER_H
#define LMX_EXPORTER_H

#ifdef __cplusplus
#include <cstdint>
#else
#include <stdint.h>
#include <uchar.h>
#endif

#if defined(_WIN32)
#if defined(LMX_EXPORTER_BUILD)
#define LMX_EXPORTER_API __declspec(dllexport)
#else
#define LMX_EXPORTER_API __declspec(dllimport)
#endif
#define LMX_EXPORTER_CALL __cdecl
#else
#define LMX_EXPORTER_API __attribute__((visibility("default")))
/* The only calling convention of x86-64 System V. */
#define LMX_EXPORTER_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

/** What a function returns. */
typedef enum lmx_status {
    LMX_STATUS_OK = 0,
    LMX_STATUS_RUNTIME_ERROR = 1,     /* a std::runtime_error other than an overflow (a failed file open, a failed document step, a call in the wrong state) */
    LMX_STATUS_OVERFLOW_ERROR = 2,    /* a std::overflow_error (a numeric failure) */
    LMX_STATUS_INVALID_ARGUMENT = 3,  /* a std::invalid_argument: a null text or array, a value out of range */
    LMX_STATUS_OUT_OF_MEMORY = 4,     /* a std::bad_alloc */
    LMX_STATUS_UNKNOWN_EXCEPTION = 5, /* any other exception */
    LMX_STATUS_NULL_ARGUMENT = 6      /* a null handle or a null out-pointer */
} lmx_status;

/** One native exporter with everything it has collected. */
typedef struct lmx_exporter lmx_exporter;

/**
 * Creates an empty exporter; the caller releases it with lmx_exporter_free.
 * *out is set to NULL first, then to the new exporter on success.
 */
LMX_EXPORTER_API int LMX_EXPORTER_CALL lmx_exporter_new(lmx_exporter **out);

/**
 * Destroys the exporter and everything it collected. NULL is fine; e must not be used afterwards,
 * and no other call on e may be running.
 */
LMX_EXPORTER_API void LMX_EXPORTER_CALL lmx_exporter_free(lmx_exporter *e);

/**
 * *out = 1 when the scene holds fewer than 3 vertices (after merging) or no face, else 0. Views,
 * materials and sun settings do not count; a face that was rejected is no face. The elements'
 * geometry (lmx_exporter_begin_element) counts as a scene of its own: *out is 0 when either holds
 * 3 vertices and a face.
 */
LMX_EXPORTER_API int LMX_EXPORTER_CALL lmx_exporter_is_empty(const lmx_exporter *e, int *out);

/**
 * Writes a document of everything collected so far to fileName, replacing the file there only by a
 * complete document.
 *
 * *out = 0 when the document library made no manager or declined to write (the file is then
 * untouched), 1 once the file is written. A file that cannot be opened, written or put in place
 * gives status 1 with the stream's text, and lmx_last_error_path and lmx_last_error_reason name the
 * file and the system's reason; the file at fileName then stays as it was. A parallel view that
 * cannot be sized (see lmx_exporter_add_view) gives status 2.
 *
 * The exporter may export again, and go on collecting between exports: each export writes all that
 * was collected until then, with new identifiers throughout. The first export appends the material
 * "DEFAULT" (mid grey) unless one of that name exists; it stays, so later materials come after it.
 * An open mesh does not stop an export: its vertices and triangles so far are written. An open
 * element does: status 1, before anything is written.
 */
LMX_EXPORTER_API int LMX_EXPORTER_CALL lmx_exporter_export(lmx_exporter *e, const char16_t *fileName, int *out);

/**
 * Appends a sun setting at 12:00; *out is its 0-based position, the heliodonIndex of the views that
 * use it. Latitude and longitude become whole minutes of arc, the time zone whole minutes of time,
 * each truncated toward zero (beyond 32 bits the nearest end, NaN 0).
 *
 * A document holds a heliodon "Default" of its own: a single sun setting takes its place; with two
 * or more, "Default" stays first and the sun settings follow it in order.
 */
LMX_EXPORTER_API int LMX_EXPORTER_CALL lmx_exporter_add_heliodon(lmx_exporter *e, const char16_t *name,
                                                                 double latitude, double longitude,
                                                                 double timezone, int32_t *out);

/**
 * lmx_exporter_add_heliodon at its own time of day, hour:minute. hour must lie in 0..23 and minute in
 * 0..59; otherwise status 3 and nothing is collected.
 */
LMX_EXPORTER_API int LMX_EXPORTER_CALL lmx_exporter_add_heliodon_at(lmx_exporter *e, const char16_t *name,
                                                                    double latitude, double longitude,
                                                                    double timezone, int32_t hour, int32_t minute,
                                                                    int32_t *out);

/**
 * Appends a view; *out is its 0-based position. Nonzero isActive and isPerspective mean true.
 *
 * eye: the eye's position. dir: the direction from the model back towards the eye (the host's view
 * direction: the opposite of where the camera looks); passing the forward direction gives no error
 * and a view of nothing. up: the view's up direction.
 * - A perspective view becomes a camera with a fixed lens (75 mm on 35 mm film), looking along -dir
 *   at the distance from the eye to the centre of the scene's bounding box, rolled to match up (a zero
 *   dir gives the roll -3*pi/2).
 * - Otherwise it becomes a parallel view, looking twice that distance, sized by the scene's bounding
 *   box (the larger of its extents across and along the line of sight); it keeps no up direction, but
 *   a zero direction, a zero up or an up along the line of sight leaves it without a size, and the
 *   export fails with status 2.
 * Several views may be active: each is marked current. scale is kept but written nowhere.
 * heliodonIndex is a position that lmx_exporter_add_heliodon gave; one that names no sun setting
 * leaves the view without a heliodon.
 */
LMX_EXPORTER_API int LMX_EXPORTER_CALL lmx_exporter_add_view(lmx_exporter *e, const char16_t *name, int isActive,
                                                             int isPerspective, int32_t heliodonIndex,
                                                             int32_t scale, double eyeX, double eyeY, double eyeZ,
                                                             double dirX, double dirY, double dirZ, double upX,
                                                             double upY, double upZ, int32_t *out);

/**
 * *out is the 0-based index of the material named name: a new one, or the one added earlier under
 * that name (the exact bytes: names are case-sensitive), whose colour and transparency stay as first
 * given. transparency 0 gives a material without any; otherwise it becomes a byte as the colours do.
 */
LMX_EXPORTER_API int LMX_EXPORTER_CALL lmx_exporter_add_material(lmx_exporter *e, const char16_t *name, double r,
                                                                 double g, double b, double transparency,
                                                                 int32_t *out);

/*
 * Material indices of triangles: an index that lmx_exporter_add_material gave, or -1. -1 is not
 * "no material": it means the scene's last material at export time, which at a first export is
 * usually "DEFAULT" (see lmx_exporter_export) and after it the last material added. Any other index
 * is written as it is, even one that names no material.
 */

/**
 * Adds one free triangle, its corners merged with every vertex collected so far outside any element
 * (inside an element: with the element's own).
 */
LMX_EXPORTER_API int LMX_EXPORTER_CALL lmx_exporter_add_triangle(lmx_exporter *e, double x1, double y1, double z1,
                                                                 double x2, double y2, double z2, double x3,
                                                                 double y3, double z3, int32_t materialIndex);

/**
 * Starts a mesh: the vertices added from here on are numbered from 0, for the triangles of this mesh.
 * A second lmx_exporter_begin_mesh starts another mesh.
 */
LMX_EXPORTER_API int LMX_EXPORTER_CALL lmx_exporter_begin_mesh(lmx_exporter *e);

/** Adds the current mesh's next vertex, merged as a free triangle's corners are. */
LMX_EXPORTER_API int LMX_EXPORTER_CALL lmx_exporter_add_mesh_vertex(lmx_exporter *e, double x, double y, double z);

/**
 * Adds a triangle of the current mesh: v1, v2, v3 are positions among its vertices so far. A position
 * that names no vertex of the mesh (beyond its last, or any before the first lmx_exporter_begin_mesh)
 * makes the triangle be dropped, without an error. After lmx_exporter_end_mesh the positions still
 * refer to the last mesh.
 */
LMX_EXPORTER_API int LMX_EXPORTER_CALL lmx_exporter_add_mesh_triangle(lmx_exporter *e, uint32_t v1, uint32_t v2,
                                                                      uint32_t v3, int32_t materialIndex);

/**
 * Ends the current mesh, which only the batch calls and the element calls below need (they fail
 * inside an open mesh): it changes nothing collected, and without a mesh it does nothing.
 */
LMX_EXPORTER_API int LMX_EXPORTER_CALL lmx_exporter_end_mesh(lmx_exporter *e);

/**
 * Adds a whole mesh in one call: exactly lmx_exporter_begin_mesh, lmx_exporter_add_mesh_vertex of
 * each vertex, lmx_exporter_add_mesh_triangle of each triangle with materialIndex, then
 * lmx_exporter_end_mesh (the same document, identifiers aside, and the same results of
 * lmx_exporter_is_empty and of later mesh triangles).
 *
 * vertices: vertexCount vertices of x, y, z; triangles: triangleCount triangles of three positions
 * among those vertices, a position naming none dropping its triangle. An array may be NULL when its
 * count is 0; NULL with a count above 0 is status 3 and collects nothing. Inside an open mesh
 * (lmx_exporter_begin_mesh without lmx_exporter_end_mesh) it fails with status 1 and collects nothing.
 */
LMX_EXPORTER_API int LMX_EXPORTER_CALL lmx_exporter_add_mesh(lmx_exporter *e, const double *vertices,
                                                             uint32_t vertexCount, const uint32_t *triangles,
                                                             uint32_t triangleCount, int32_t materialIndex);

/**
 * Adds triangleCount free triangles in one call: exactly lmx_exporter_add_triangle of each with
 * materialIndex. corners: nine coordinates per triangle (x, y, z of each corner); NULL is fine when
 * triangleCount is 0, otherwise status 3. Inside an open mesh it fails with status 1 and collects
 * nothing.
 */
LMX_EXPORTER_API int LMX_EXPORTER_CALL lmx_exporter_add_triangles(lmx_exporter *e, const double *corners,
                                                                  uint32_t triangleCount, int32_t materialIndex);

/*
 * Elements. What is collected between lmx_exporter_begin_element and lmx_exporter_end_element (free
 * triangles, meshes, their batches) belongs to one element; what is collected outside any element
 * belongs to the model object, as without elements. At export each element that got a face becomes
 * one object of the document: a definition holding its own points (merged by the same rule, within
 * the element only) and polygons, and an instance whose object name is name, on the layer named
 * category. The layer "Revit", which holds the model object, comes first and is also the layer of
 * the category "Revit"; each other category has one layer, in the order of its first element. Every
 * view lists every layer. A polygon's material index names a property of its instance's component,
 * which holds the materials the element's polygons use, in the order lmx_exporter_add_material gave
 * them. A triangle's material index of -1, or one that names no material, stands for the last
 * material at export, as the model object's polygons are drawn. A host that never opens an element
 * gets the document it got before elements existed.
 */

/**
 * Opens an element named name, of the category category. Each call makes a new element, even under
 * a name or category given before. LMX_STATUS_RUNTIME_ERROR, and nothing changes, while an element
 * is open or a mesh is (lmx_exporter_begin_mesh without lmx_exporter_end_mesh); a mesh's vertex
 * positions do not reach across the boundary, so the next lmx_exporter_add_mesh_triangle needs a new
 * mesh.
 */
LMX_EXPORTER_API int LMX_EXPORTER_CALL lmx_exporter_begin_element(lmx_exporter *e, const char16_t *name,
                                                                  const char16_t *category);

/**
 * Closes the open element. LMX_STATUS_RUNTIME_ERROR, and nothing changes, when no element is open or
 * a mesh is.
 */
LMX_EXPORTER_API int LMX_EXPORTER_CALL lmx_exporter_end_element(lmx_exporter *e);

/**
 * *out = the bytes of memory the exporter holds: what it has collected and the room it has made for
 * more, the exporter itself included. It changes only with collecting calls and exports; a garbage-
 * collected host can tell its collector so, asking now and then rather than after every call (the
 * answer costs a few reads, whatever the scene's size).
 */
LMX_EXPORTER_API int LMX_EXPORTER_CALL lmx_exporter_memory(const lmx_exporter *e, uint64_t *out);

/**
 * The text (UTF-8) of the last failure on this thread, or "" after a success; never NULL. Valid
 * until the next call on this thread.
 */
LMX_EXPORTER_API const char *LMX_EXPORTER_CALL lmx_last_error(void);

/**
 * After a failure that names a file (an export's open, write or replace): the file, as UTF-8. ""
 * after any other failure and after a success; never NULL. Valid until the next call on this thread.
 */
LMX_EXPORTER_API const char *LMX_EXPORTER_CALL lmx_last_error_path(void);

/**
 * After a failure that names a file: the system's reason in words (UTF-8), such as "No such file or
 * directory"; "" otherwise, as lmx_last_error_path.
 */
LMX_EXPORTER_API const char *LMX_EXPORTER_CALL lmx_last_error_reason(void);

#ifdef __cplusplus
}
#endif

#endif /* LMX_EXPORTER_H */
