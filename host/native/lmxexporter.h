/*
 * The native entry of the LMX exporter: a C ABI over one LmxExporter per handle, for the .NET class
 * LmxExporterMgd.MgdLmxExporter and any other host that can call C.
 *
 * Every function but lmx_exporter_free and lmx_last_error returns an lmx_status, as an int. After
 * a status other than LMX_STATUS_OK, lmx_last_error() gives the failure's text; out-pointers are
 * then left as they were (lmx_exporter_new sets *out to NULL first).
 *
 * Texts are zero-terminated UTF-16; each is converted to UTF-8 before the exporter sees it, and
 * needs to live only for the duration of the call. Lengths are in feet, angles in radians, the time
 * zone in hours, colours and transparency as fractions from 0 to 1.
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
    LMX_STATUS_RUNTIME_ERROR = 1,     /* a std::runtime_error other than an overflow (a failed file open, a failed document step) */
    LMX_STATUS_OVERFLOW_ERROR = 2,    /* a std::overflow_error (a numeric failure) */
    LMX_STATUS_INVALID_ARGUMENT = 3,  /* a std::invalid_argument, or a null text */
    LMX_STATUS_OUT_OF_MEMORY = 4,     /* a std::bad_alloc */
    LMX_STATUS_UNKNOWN_EXCEPTION = 5, /* any other exception */
    LMX_STATUS_NULL_ARGUMENT = 6      /* a null handle or a null out-pointer */
} lmx_status;

/** One native exporter with everything it has collected. */
typedef struct lmx_exporter lmx_exporter;

/** Creates an empty exporter; the caller releases it with lmx_exporter_free. */
LMX_EXPORTER_API int LMX_EXPORTER_CALL lmx_exporter_new(lmx_exporter **out);

/** Destroys the exporter and everything it collected. NULL is fine. */
LMX_EXPORTER_API void LMX_EXPORTER_CALL lmx_exporter_free(lmx_exporter *e);

/**
 * *out = 1 when the scene holds fewer than 3 vertices or no face, else 0; the elements' geometry
 * (lmx_exporter_begin_element) counts as a scene of its own: *out is 0 when either holds both.
 */
LMX_EXPORTER_API int LMX_EXPORTER_CALL lmx_exporter_is_empty(const lmx_exporter *e, int *out);

/**
 * Writes a document of everything collected so far to fileName. *out = 0 when the document library
 * made no manager or declined to write (the file is then untouched), 1 once the file is written.
 * Inside an element: LMX_STATUS_RUNTIME_ERROR, before anything is written.
 */
LMX_EXPORTER_API int LMX_EXPORTER_CALL lmx_exporter_export(lmx_exporter *e, const char16_t *fileName, int *out);

/** Appends a sun setting; *out is its 0-based position, the heliodonIndex of the views that use it. */
LMX_EXPORTER_API int LMX_EXPORTER_CALL lmx_exporter_add_heliodon(lmx_exporter *e, const char16_t *name,
                                                                 double latitude, double longitude,
                                                                 double timezone, int32_t *out);

/** Appends a view (nonzero isActive and isPerspective mean true); *out is its 0-based position. */
LMX_EXPORTER_API int LMX_EXPORTER_CALL lmx_exporter_add_view(lmx_exporter *e, const char16_t *name, int isActive,
                                                             int isPerspective, int32_t heliodonIndex,
                                                             int32_t scale, double eyeX, double eyeY, double eyeZ,
                                                             double dirX, double dirY, double dirZ, double upX,
                                                             double upY, double upZ, int32_t *out);

/**
 * *out is the 0-based index of the material named name: a new one, or the one added earlier under
 * that name (whose colour and transparency stay as first given).
 */
LMX_EXPORTER_API int LMX_EXPORTER_CALL lmx_exporter_add_material(lmx_exporter *e, const char16_t *name, double r,
                                                                 double g, double b, double transparency,
                                                                 int32_t *out);

/** Adds one free triangle; materialIndex -1 means none. */
LMX_EXPORTER_API int LMX_EXPORTER_CALL lmx_exporter_add_triangle(lmx_exporter *e, double x1, double y1, double z1,
                                                                 double x2, double y2, double z2, double x3,
                                                                 double y3, double z3, int32_t materialIndex);

/** Starts a mesh: the following vertices are numbered from 0. */
LMX_EXPORTER_API int LMX_EXPORTER_CALL lmx_exporter_begin_mesh(lmx_exporter *e);

LMX_EXPORTER_API int LMX_EXPORTER_CALL lmx_exporter_add_mesh_vertex(lmx_exporter *e, double x, double y, double z);

/** v1, v2, v3: positions among the current mesh's vertices; materialIndex -1 means none. */
LMX_EXPORTER_API int LMX_EXPORTER_CALL lmx_exporter_add_mesh_triangle(lmx_exporter *e, uint32_t v1, uint32_t v2,
                                                                      uint32_t v3, int32_t materialIndex);

LMX_EXPORTER_API int LMX_EXPORTER_CALL lmx_exporter_end_mesh(lmx_exporter *e);

/*
 * Elements. What is collected between lmx_exporter_begin_element and lmx_exporter_end_element (free
 * triangles, meshes) belongs to one element; what is collected outside any element belongs to the
 * model object, as without elements. At export each element that got a face becomes one object of
 * the document: a definition holding its own points (merged by the same rule, within the element
 * only) and polygons, and an instance whose object name is name, on the layer named category. The
 * layer "Revit", which holds the model object, comes first and is also the layer of the category
 * "Revit"; each other category has one layer, in the order of its first element. Every view lists
 * every layer. A polygon's material index names a property of its instance's component, which holds
 * the materials the element's polygons use, in the order lmx_exporter_add_material gave them (a
 * material index of -1, or one that names no material, is the last material, as for the model
 * object). A host that never opens an element gets the document it got before elements existed.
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

#ifdef __cplusplus
}
#endif

#endif /* LMX_EXPORTER_H */
