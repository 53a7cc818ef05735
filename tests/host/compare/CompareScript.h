/*
 * A call script for the platform comparison: the calls one host makes on one exporter, from
 * lmx_exporter_new to lmx_exporter_free, with the values each call passes.
 */
#ifndef LMX_COMPARE_SCRIPT_H
#define LMX_COMPARE_SCRIPT_H

#include <stddef.h>
#include <stdint.h>
#include <uchar.h>

typedef enum {
    kCallEnd,          /* ends a script */
    kCallIsEmpty,
    kCallHeliodon,     /* d: latitude, longitude, time zone */
    kCallView,         /* n: isActive, isPerspective, heliodonIndex, scale; d: eye, direction, up */
    kCallMaterial,     /* d: r, g, b, transparency */
    kCallTriangle,     /* d: three corners; n[0]: material index */
    kCallBeginMesh,
    kCallMeshVertex,   /* d: x, y, z */
    kCallMeshTriangle, /* n: v1, v2, v3 (as uint32_t), material index */
    kCallEndMesh,
    kCallExport,       /* text: the file name below the output folder, parts separated by '/' */
    kCallMakeFolder,   /* text: a folder to make below the output folder, for a later export */
    kCallNullPointers, /* every call with a null handle, then with a null out-pointer */
    /* The batch calls and the sun setting at its time of day. */
    kCallMesh,         /* n[0]: a batch of kCompareBatches sent by lmx_exporter_add_mesh; n[1]: material index */
    kCallTriangles,    /* n[0]: a batch whose vertices, three a triangle, go to lmx_exporter_add_triangles; n[1]: material index */
    kCallHeliodonAt,   /* d: latitude, longitude, time zone; n: hour, minute */
    /* Elements. */
    kCallBeginElement, /* text: the name, a NUL, the category; n[0], n[1]: 1 passes a null name, category */
    kCallEndElement
} CompareCallKind;

typedef struct {
    CompareCallKind kind;
    /* The name or file name; NULL passes a null text (the call fails with status 3). */
    const char16_t *text;
    double d[15];
    int64_t n[4];
} CompareCall;

typedef struct {
    const char *name;
    /*
     * NULL, or the file-system rule by which the platforms may answer this script's last export
     * differently (a name one file system takes and the other refuses, say): the only differences
     * the comparison tolerates, and only there.
     */
    const char *fileSystemRule;
    const CompareCall *calls; /* up to a kCallEnd */
} CompareScript;

/** A mesh for the batch calls: NULL with a count above 0 passes a null array. */
typedef struct {
    const double *vertices; /* x, y, z per vertex */
    uint32_t vertexCount;
    const uint32_t *triangles; /* three positions per triangle */
    uint32_t triangleCount;
} CompareBatch;

/** The batches that kCallMesh and kCallTriangles name. */
extern const CompareBatch kCompareBatches[];

/** The table of edge-value scripts. */
extern const CompareScript kCompareScripts[];
extern const size_t kCompareScriptCount;

/** The number of seeded random scripts played after the table. */
#define LMX_COMPARE_RANDOM_SCRIPTS 300

/**
 * Writes random script inIndex (the same calls on every platform) into outCalls, which has room
 * for LMX_COMPARE_RANDOM_CALLS calls, the kCallEnd included.
 */
#define LMX_COMPARE_RANDOM_CALLS 400
void lmx_compare_random_script(unsigned inIndex, CompareCall *outCalls);

#endif
