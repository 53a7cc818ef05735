/*
 * The table of edge-value scripts: NaN with payloads, infinities, -0.0, denormals, huge values,
 * indices that name nothing, ill-formed UTF-16, degenerate view vectors, rolls all around the turn,
 * poles, odd time zones, many materials, and file names, the last ones those where a file-system
 * rule lets the platforms answer differently; then the batch calls and sun settings at a time of day.
 */
#include "CompareScript.h"

#include <float.h>

/* Constants with a payload, as the compiler folds them (the same bits for both platforms' builds). */
#define NAN_PAYLOAD __builtin_nan("0x12345")
/* Negating sets the sign bit and keeps the payload, so the bits are 0xfff8000000000077: a quiet
   NaN that differs from NAN_PAYLOAD in both sign and payload. */
#define NAN_NEGATIVE (-__builtin_nan("0x77"))
/* The quiet bit is clear here (bits 0x7ff0000000000001). Arithmetic on such a value yields a quiet
   NaN, so the tables store it directly and compute nothing with it. */
#define NAN_SIGNALLING __builtin_nans("0x1")
#define INF __builtin_inf()
/* The smallest positive double, bit pattern 1. Its square, like that of DBL_MIN, underflows to
   zero, so a vector with no other component has a length of 0 when that is taken from a sum of
   squares. */
#define DENORMAL 4.9406564584124654e-324
#define PI 3.141592653589793

/* The initialisers are positional and follow CompareCall's field order: kind, text, d, n. Slots
   left out are zero, so a call carries no stray values in the parts of d and n it does not use. */
#define HELIODON(name, lat, lon, tz) {kCallHeliodon, name, {lat, lon, tz}, {0}}
/* The arguments come flags first, but the values land in two arrays: eye in d[0..2], direction in
   d[3..5], up in d[6..8], and active, perspective, heliodon index and scale in n[0..3]. The random
   scripts fill the same slots, so a change of layout has to be made in both places. */
#define VIEW(name, active, persp, hel, scale, ex, ey, ez, dx, dy, dz, ux, uy, uz) \
    {kCallView, name, {ex, ey, ez, dx, dy, dz, ux, uy, uz}, {active, persp, hel, scale}}
/* The eye sits level with the middle of BOX in x (5) and z (2.5), 50 units in front of its y = 0
   side, so that just the direction and up vectors vary between calls. Heliodon index 0 is the sun
   BOX adds, hence BOX comes first in the scripts using this. */
#define CAMERA(dx, dy, dz, ux, uy, uz) VIEW(u"camera", 0, 1, 0, 1, 5, -50, 2.5, dx, dy, dz, ux, uy, uz)
/* Differs from CAMERA only in passing 0 for isPerspective, which lets the same vectors be compared
   in both projections. */
#define PARALLEL(dx, dy, dz, ux, uy, uz) VIEW(u"parallel", 0, 0, 0, 1, 5, -50, 2.5, dx, dy, dz, ux, uy, uz)
#define MATERIAL(name, r, g, b, t) {kCallMaterial, name, {r, g, b, t}, {0}}
/* m is a material index counted from 0 in the order the script adds its materials; -1 names none. */
#define TRIANGLE(x1, y1, z1, x2, y2, z2, x3, y3, z3, m) \
    {kCallTriangle, 0, {x1, y1, z1, x2, y2, z2, x3, y3, z3}, {m}}
#define BEGIN_MESH {kCallBeginMesh, 0, {0}, {0}}
#define VERTEX(x, y, z) {kCallMeshVertex, 0, {x, y, z}, {0}}
/* The positions are kept as int64_t, so UINT32_MAX and 0x80000000u stay positive in the table and
   are narrowed to uint32_t only when the call is made. */
#define MESH_TRIANGLE(a, b, c, m) {kCallMeshTriangle, 0, {0}, {a, b, c, m}}
#define END_MESH {kCallEndMesh, 0, {0}, {0}}
#define IS_EMPTY {kCallIsEmpty, 0, {0}, {0}}
/* A name of 0 passes a null text, which tests the failure with status 3 and writes no document. */
#define EXPORT(name) {kCallExport, name, {0}, {0}}
#define MAKE_FOLDER(name) {kCallMakeFolder, name, {0}, {0}}
/* Each table must close with this: a CompareScript holds a pointer without a count, and playing
   stops at the kCallEnd alone. Without it the player would read past the array. */
#define END {kCallEnd, 0, {0}, {0}}
/* A scene whose bounding box runs from (0, 0, 0) to (10, 20, 5), and a sun for its views. */
#define BOX TRIANGLE(0, 0, 0, 10, 0, 0, 10, 20, 0, -1), TRIANGLE(0, 0, 5, 0, 20, 5, 10, 20, 5, -1), \
    HELIODON(u"Sun", 0.8984, 0.0, 0.0)

/* The ordinary case, with valid indices: both views use heliodon 0 and the mesh uses material 0.
   The mesh triangle and the loose one share the corners (0, 0, 0) and (10, 0, 8), so the
   transcript also covers corners shared between a mesh and loose triangles. */
static const CompareCall kBasic[] = {
    HELIODON(u"Sun", 0.8984, 0.0, 0.0),
    VIEW(u"South", 1, 1, 0, 1, 5, -40, 4, 0, -1, 0, 0, 0, 1),
    VIEW(u"Plan", 0, 0, 0, 100, 5, 0, 30, 0, 0, 1, 0, 1, 0),
    MATERIAL(u"Glass", 0.70, 0.85, 0.92, 0.7),
    BEGIN_MESH, VERTEX(0, 0, 0), VERTEX(10, 0, 0), VERTEX(10, 0, 8), MESH_TRIANGLE(0, 1, 2, 0), END_MESH,
    TRIANGLE(0, 0, 0, 10, 0, 8, 0, 0, 8, -1),
    IS_EMPTY, EXPORT(u"basic.lmx"), END};

/* A NaN never compares equal to itself, so merging by value and merging by bits part ways here.
   The second triangle's first two corners have identical bits, (NAN_PAYLOAD, 0, 0) twice, and the
   first triangle starts with the same corner. The triangle from 1 to 9 is an ordinary one among
   them, so the effect of the NaNs on their neighbours shows too. */
static const CompareCall kNanPayloads[] = {
    MATERIAL(u"nan red", NAN_PAYLOAD, 0.5, 0.5, 0.5), MATERIAL(u"nan all", NAN_NEGATIVE, NAN_SIGNALLING, NAN_PAYLOAD,
                                                               NAN_NEGATIVE),
    HELIODON(u"nan sun", NAN_PAYLOAD, NAN_NEGATIVE, NAN_SIGNALLING),
    TRIANGLE(NAN_PAYLOAD, 0, 0, 1, 0, 0, 0, 1, 0, 0), TRIANGLE(NAN_PAYLOAD, 0, 0, NAN_PAYLOAD, 0, 0, 0, 1, 0, 1),
    TRIANGLE(0, NAN_NEGATIVE, 0, 0, NAN_SIGNALLING, 0, 0, 0, NAN_PAYLOAD, -1), TRIANGLE(1, 2, 3, 4, 5, 6, 7, 8, 9, 0),
    BEGIN_MESH, VERTEX(NAN_SIGNALLING, 1, 1), VERTEX(2, NAN_NEGATIVE, 2), VERTEX(3, 3, 3), MESH_TRIANGLE(0, 1, 2, 1),
    END_MESH,
    VIEW(u"nan eye", 1, 1, 0, 1, NAN_PAYLOAD, 0, 0, 0, -1, 0, 0, 0, 1),
    VIEW(u"nan direction", 0, 1, 0, 1, 0, 0, 0, NAN_NEGATIVE, -1, 0, 0, 0, 1),
    VIEW(u"nan up", 0, 1, 0, 1, 0, 0, 0, 0, -1, 0, 0, NAN_SIGNALLING, 1),
    VIEW(u"nan parallel", 0, 0, 0, 1, 0, 0, 0, NAN_PAYLOAD, -1, 0, 0, 0, NAN_NEGATIVE),
    EXPORT(u"nan.lmx"), END};

/* Opposite infinities in one triangle make differences infinite and sums NaN. Two suns are added,
   so the "inf eye" view's index 1 names the second and the "inf parallel" view's index 2 is the
   first that names nothing. */
static const CompareCall kInfinities[] = {
    MATERIAL(u"inf", INF, -INF, 0.5, INF), HELIODON(u"inf sun", INF, -INF, INF), HELIODON(u"-inf sun", -INF, INF, -INF),
    TRIANGLE(INF, 0, 0, -INF, 0, 0, 0, INF, 0, 0), TRIANGLE(INF, 0, 0, 1, 1, 1, 2, 2, 2, -1),
    BEGIN_MESH, VERTEX(-INF, -INF, -INF), VERTEX(1, 0, 0), VERTEX(0, 1, 0), MESH_TRIANGLE(0, 1, 2, 0), END_MESH,
    VIEW(u"inf eye", 1, 1, 1, 1, INF, -INF, 0, 0, -1, 0, 0, 0, 1),
    VIEW(u"inf direction", 0, 1, 0, 1, 0, 0, 0, INF, -1, 0, 0, 0, 1),
    VIEW(u"inf up", 0, 1, 0, 1, 0, 0, 0, 0, -1, 0, -INF, 0, INF),
    VIEW(u"inf parallel", 0, 0, 2, 1, 1, 1, 1, 0, -INF, 0, 0, 0, 1),
    EXPORT(u"inf.lmx"), END};

/* -0.0 equals 0.0 in a comparison although the sign bit differs. The first triangle's corners are
   (0, 0, 0), (-0, 0, 0) and (0, -0, -0): one point by value, three by bits. The mesh repeats this
   with its vertices 0 to 2, so either way of merging leaves its mark on the document. */
static const CompareCall kNegativeZero[] = {
    MATERIAL(u"-0", -0.0, -0.0, -0.0, -0.0), HELIODON(u"-0 sun", -0.0, -0.0, -0.0),
    TRIANGLE(0.0, 0.0, 0.0, -0.0, 0.0, 0.0, 0.0, -0.0, -0.0, 0), TRIANGLE(-0.0, -0.0, -0.0, 1, 0, 0, 0, 1, 0, 0),
    BEGIN_MESH, VERTEX(-0.0, 0, 0), VERTEX(0, -0.0, 0), VERTEX(0, 0, -0.0), VERTEX(1, 1, 1), MESH_TRIANGLE(0, 1, 3, 0),
    MESH_TRIANGLE(1, 2, 3, 0), END_MESH,
    VIEW(u"-0 camera", 1, 1, 0, 1, -0.0, -50, -0.0, -0.0, -1, -0.0, -0.0, -0.0, 1),
    VIEW(u"-0 parallel", 0, 0, 0, 1, -0.0, -0.0, 10, -0.0, -0.0, 1, -0.0, 1, -0.0),
    EXPORT(u"negative-zero.lmx"), END};

/* 2.225073858507201e-308 lies just below DBL_MIN and is the largest denormal. A build that flushes
   denormals to zero would show up here. The "tiny direction" and "tiny up" vectors are not zero,
   yet their squared lengths underflow to 0. */
static const CompareCall kDenormals[] = {
    MATERIAL(u"tiny", DENORMAL, DBL_MIN, -DENORMAL, 2.225073858507201e-308), HELIODON(u"tiny sun", DENORMAL, -DBL_MIN, DENORMAL),
    TRIANGLE(DENORMAL, 0, 0, -DENORMAL, 0, 0, 0, DBL_MIN, 0, 0), TRIANGLE(DENORMAL, DENORMAL, 0, 1, 0, 0, 0, 1, 0, -1),
    TRIANGLE(1e-18, 0, 0, -1e-18, 0, 0, 0, 1e-300, 1, 0),
    VIEW(u"tiny eye", 1, 1, 0, 1, DENORMAL, -DBL_MIN, 1e-300, 0, -1, 0, 0, 0, 1),
    VIEW(u"tiny direction", 0, 1, 0, 1, 0, -10, 0, 0, -DENORMAL, 0, 0, 0, 1),
    VIEW(u"tiny up", 0, 1, 0, 1, 0, -10, 0, 0, -1, 0, 0, 0, DBL_MIN),
    EXPORT(u"denormal.lmx"), END};

/* Squaring 1e300 overflows to infinity, so a length computed naively is lost although the inputs
   are finite. 4503599627370497 is 2^52 + 1 and exact, while 9007199254740993 is 2^53 + 1, which a
   double cannot hold: the compiler rounds it to 9007199254740992. The "beyond" colours lie on both
   sides of the range from 0 to 1, some by very little. */
static const CompareCall kHuge[] = {
    MATERIAL(u"huge", 1e300, -1e300, DBL_MAX, 256.5), MATERIAL(u"beyond", 1e10, 255.99, -1e-5, 1.0000001),
    HELIODON(u"huge sun", 1e300, -1e300, 1e300), HELIODON(u"max sun", DBL_MAX, -DBL_MAX, -DBL_MAX),
    TRIANGLE(1e300, 0, 0, -1e300, 0, 0, 0, DBL_MAX, 0, 0), TRIANGLE(DBL_MAX, DBL_MAX, DBL_MAX, -DBL_MAX, 1, 1, 1e308, 1e308, 0, 1),
    TRIANGLE(4503599627370497.0, 0, 0, 1e18, 0, 0, 0, 9007199254740993.0, 0, -1),
    VIEW(u"huge eye", 1, 1, 1, 1, 1e300, -1e300, 1e300, 0, -1, 0, 0, 0, 1),
    VIEW(u"huge direction", 0, 1, 0, 1, 0, 0, 0, 1e300, -1e300, 0, 0, 0, 1e300),
    VIEW(u"huge parallel", 0, 0, 0, 1, 0, 0, 0, 0, -1e300, 0, 0, 0, DBL_MAX),
    EXPORT(u"huge.lmx"), END};

/* With two materials, 1 is the last index that names one and 2 the first that does not. Each loose
   triangle has its own z, 0 to 4, so they share no corners and can be told apart in the document.
   The mesh has positions 0 to 2, so 3 is one too far, and 0x80000000 turns negative if it is ever
   read as a signed 32-bit number. The "lowest sun" view passes 7 and -3 as flags, values other
   than 0 and 1. */
static const CompareCall kIndices[] = {
    MATERIAL(u"a", 0.1, 0.2, 0.3, 0), MATERIAL(u"b", 0.4, 0.5, 0.6, 0.5),
    TRIANGLE(0, 0, 0, 1, 0, 0, 0, 1, 0, INT32_MAX), TRIANGLE(0, 0, 1, 1, 0, 1, 0, 1, 1, INT32_MIN),
    TRIANGLE(0, 0, 2, 1, 0, 2, 0, 1, 2, -2), TRIANGLE(0, 0, 3, 1, 0, 3, 0, 1, 3, 2), TRIANGLE(0, 0, 4, 1, 0, 4, 0, 1, 4, 1),
    BEGIN_MESH, VERTEX(0, 0, 5), VERTEX(1, 0, 5), VERTEX(0, 1, 5),
    MESH_TRIANGLE(0, 1, 2, 0), MESH_TRIANGLE(0, 1, 3, 0), MESH_TRIANGLE(UINT32_MAX, 1, 2, 1),
    MESH_TRIANGLE(0x80000000u, 0, 1, -1), MESH_TRIANGLE(2, 1, 0, INT32_MIN), END_MESH,
    MESH_TRIANGLE(2, 0, 1, 1), /* after the mesh ended: still the last mesh */
    HELIODON(u"sun", 0.5, 0.5, 1),
    VIEW(u"no sun", 1, 1, -1, INT32_MIN, 0, -10, 0, 0, -1, 0, 0, 0, 1),
    VIEW(u"far sun", 0, 1, INT32_MAX, INT32_MAX, 0, -10, 0, 0, -1, 0, 0, 0, 1),
    VIEW(u"next sun", 0, 0, 1, 0, 0, -10, 0, 0, -1, 0, 0, 0, 1),
    VIEW(u"lowest sun", 7, -3, INT32_MIN, -1, 0, -10, 0, 0, -1, 0, 0, 0, 1),
    EXPORT(u"indices.lmx"), END};

/* Lone high and low surrogates, a reversed pair and a high half cut off at the end of a text. The
   literal "a\xDC00" is closed before "b" because a hex escape takes in as many hex digits as
   follow, and b is one. EXPORT(0) comes before the real export, so the transcript also shows what
   the scene looks like after a failed one. */
static const CompareCall kIllFormedUtf16[] = {
    MATERIAL(u"\xD800", 0.1, 0.1, 0.1, 0), MATERIAL(u"\xDBFF", 0.2, 0.2, 0.2, 0), /* both U+FFFD: one material */
    MATERIAL(u"a\xDC00" u"b", 0.3, 0.3, 0.3, 0), MATERIAL(u"\xDC00\xD800", 0.4, 0.4, 0.4, 0),
    MATERIAL(u"x\xD83D", 0.5, 0.5, 0.5, 0), MATERIAL(u"\xFFFE\xFFFF\U0010FFFF", 0.6, 0.6, 0.6, 0),
    MATERIAL(u"", 0.7, 0.7, 0.7, 0), MATERIAL(u"\U0001F600 gr\u00fcn", 0.8, 0.8, 0.8, 0), MATERIAL(0, 1, 1, 1, 1),
    HELIODON(u"\xDFFF sun", 0.1, 0.2, 0.3), HELIODON(0, 0, 0, 0),
    TRIANGLE(0, 0, 0, 1, 0, 0, 0, 1, 0, 3),
    VIEW(u"\xD800\xD800", 1, 1, 0, 1, 0, -10, 0, 0, -1, 0, 0, 0, 1), VIEW(0, 0, 1, 0, 1, 0, -10, 0, 0, -1, 0, 0, 0, 1),
    EXPORT(0), EXPORT(u"utf16.lmx"), END};

/* Vectors that are zero, parallel to each other, or close in size, such as 0.0003 beside 0.0004
   and 0.199 beside 0.2; rounding the constants would blur those pairs. Up vectors that are zero or
   parallel to the direction are given to CAMERA alone: a parallel view that cannot be sized fails
   the export, and this script's one export would then show nothing of the other views. */
static const CompareCall kViewVectors[] = {
    BOX,
    CAMERA(0, 0, 0, 0, 0, 1), CAMERA(0, -1, 0, 0, 0, 0), CAMERA(0, -1, 0, 0, -1, 0), CAMERA(0, -1, 0, 0, 2, 0),
    CAMERA(0, -0.0003, 0, 0, 0, 1), CAMERA(0, -0.0004, 0, 0, 0, 0.0004), CAMERA(0, -1, 0, 0, 0, 0.0003),
    CAMERA(0, 0.2, 1, 0, 1, 0), CAMERA(0, 0.199, 1, 0, 1, 0), CAMERA(0, 0.2010, 0.9798, 0, 1, 0),
    CAMERA(0, 0, 1, 0, 1, 0), CAMERA(0, 0, -1, 1, 0, 0), CAMERA(1, 1, 1, 0, 0, 1), CAMERA(-3, 2, 0.5, 0.1, 0.2, 0.9),
    PARALLEL(0, 0, 0, 0, 0, 1), PARALLEL(0, -0.0003, 0, 0, 0, 1), PARALLEL(0, -1, 0, 0, 0, 1), PARALLEL(0, 0, 1, 0, 1, 0),
    PARALLEL(1, 1, 1, 0, 0, 1), PARALLEL(0, 0, -1, 1, 1, 0), PARALLEL(-3, 2, 0.5, 0.1, 0.2, 0.9),
    EXPORT(u"view-vectors.lmx"), END};

/* Parallel views that cannot be sized: the export fails with the overflow status. */
static const CompareCall kViewCannotBeSized[] = {
    BOX, PARALLEL(0, -1, 0, 0, -1, 0), EXPORT(u"unsized.lmx"), END};
/* Kept apart from the script above because a failed export gives one status for the whole scene.
   There up is parallel to the direction, here it is zero; the valid camera before it does not keep
   the view from counting. */
static const CompareCall kViewZeroUp[] = {
    BOX, CAMERA(0, -1, 0, 0, 0, 1), PARALLEL(0, -1, 0, 0, 0, 0), EXPORT(u"zero-up.lmx"), END};

/* Up vectors all around the line of sight, and next to where the sense of the turn is decided. */
#define ROLL(t) CAMERA(0, -1, 0, __builtin_sin(t), 0, __builtin_cos(t))
/* ROLL(t) gives an up vector (sin t, 0, cos t) square to the line of sight: t = 0 is z, and PI / 2
   is x with about 6e-17 left in z. The sines are folded by the compiler, which a static
   initialiser needs, so no platform's maths library takes part. The offsets 0.05004, 0.0500417 and
   0.05005 around PI lie close together on purpose and must keep their digits. The named views
   after them use up vectors that are not of unit length, and some that are not perpendicular. */
static const CompareCall kRolls[] = {
    BOX,
    ROLL(0), ROLL(PI / 12), ROLL(PI / 6), ROLL(PI / 4), ROLL(PI / 3), ROLL(PI / 2), ROLL(2 * PI / 3), ROLL(3 * PI / 4),
    ROLL(5 * PI / 6), ROLL(11 * PI / 12), ROLL(PI), ROLL(13 * PI / 12), ROLL(7 * PI / 6), ROLL(5 * PI / 4),
    ROLL(4 * PI / 3), ROLL(3 * PI / 2), ROLL(5 * PI / 3), ROLL(7 * PI / 4), ROLL(11 * PI / 6), ROLL(23 * PI / 12),
    ROLL(PI - 0.0500417), ROLL(PI + 0.0500417), ROLL(PI + 0.05004), ROLL(PI + 0.05005), ROLL(2 * PI - 0.05004),
    ROLL(2 * PI - 0.05005), ROLL(1e-9), ROLL(-1e-9), ROLL(PI - 1e-12), ROLL(PI + 1e-12),
    VIEW(u"issue", 1, 1, 0, 1, 0, 0, 0, 0, -1, 0, 0.5, 0, 0.3),
    VIEW(u"oblique", 0, 1, 0, 1, 0, 0, 0, 0.3, -0.7, 0.2, 0.5, 0.1, 0.3),
    VIEW(u"not perpendicular", 0, 1, 0, 1, 0, 0, 0, 0, -1, 0, 0.5, 0.5, 0.3),
    VIEW(u"steep", 0, 1, 0, 1, 0, 0, 0, 0.01, 0.1, 1, 1, 0.5, 0),
    EXPORT(u"rolls.lmx"), END};

/* Angles are in radians, so PI / 2 is the pole and PI lies beyond it. 0.00014544410433286079 is
   half a minute of arc (PI / 21600), where rounding to whole minutes tips over. BOX's sun is index
   0, so the views' 1 and 2 are the north and south pole. */
static const CompareCall kPoles[] = {
    BOX,
    HELIODON(u"north pole", PI / 2, 0, 0), HELIODON(u"south pole", -PI / 2, PI, 0), HELIODON(u"beyond", PI, -PI, 0),
    HELIODON(u"far beyond", 10, 2 * PI, 0), HELIODON(u"below", -10, -2 * PI, 0), HELIODON(u"date line", 0.5, 3.14159, 0),
    HELIODON(u"many turns", 100, -100, 0), HELIODON(u"minute edge", 0.00014544410433286079, -0.00014544410433286079, 0),
    VIEW(u"north", 1, 1, 1, 1, 0, -10, 0, 0, -1, 0, 0, 0, 1), VIEW(u"south", 0, 0, 2, 1, 0, 0, 10, 0, 0, 1, 0, 1, 0),
    EXPORT(u"poles.lmx"), END};

/* Zones are in hours: 5.75 is 5:45 and 1/60 is one minute. The "edge" values surround the 32-bit
   limits once turned into minutes: 35791394.1 * 60 = 2147483646, one below INT32_MAX, and
   -35791394.15 * 60 = -2147483649, one below INT32_MIN. The view's index 3 is the +13:45 sun, as
   BOX's own sun takes index 0. */
static const CompareCall kTimeZones[] = {
    BOX,
    HELIODON(u"+5:45", 0.48, 1.49, 5.75), HELIODON(u"-9:30", -0.16, -2.4, -9.5), HELIODON(u"+13:45", -0.77, -3.07, 13.75),
    HELIODON(u"+14", 0.03, -2.74, 14), HELIODON(u"-12", 0, 3.1, -12), HELIODON(u"+5:30", 0.5, 1.3, 5.5),
    HELIODON(u"one minute", 0, 0, 0.016666666666666666), HELIODON(u"half a minute", 0, 0, -0.0083333333333333332),
    HELIODON(u"huge", 0, 0, 1e10), HELIODON(u"huge west", 0, 0, -1e10), HELIODON(u"edge", 0, 0, 35791394.1),
    HELIODON(u"edge west", 0, 0, -35791394.15),
    VIEW(u"v", 1, 1, 3, 1, 0, -10, 0, 0, -1, 0, 0, 0, 1),
    EXPORT(u"time-zones.lmx"), END};

/* The exporter goes on being used after an export: the second one writes to the same name and has
   to hold the old and the new content. The third follows with no call between, so it shows whether
   exporting alters the scene. */
static const CompareCall kExportsInARow[] = {
    BOX, MATERIAL(u"first", 0.1, 0.2, 0.3, 0), TRIANGLE(0, 0, 0, 1, 0, 0, 0, 1, 0, -1), EXPORT(u"row.lmx"),
    MATERIAL(u"after", 0.9, 0.8, 0.7, 0.1), MATERIAL(u"DEFAULT", 0, 0, 0, 0), TRIANGLE(0, 0, 1, 1, 0, 1, 0, 1, 1, -1),
    EXPORT(u"row.lmx"), EXPORT(u"row-again.lmx"), END};

/* The calls come in orders a careful host would avoid: a triangle and an end with no mesh, two
   begins in a row, an export while the mesh is open, and one end too many. Position 2 is used only
   after its vertex has been added, and the IS_EMPTY calls show at which step the scene stops being
   empty. */
static const CompareCall kEmptyAndMeshMisuse[] = {
    IS_EMPTY, EXPORT(u"empty.lmx"), END_MESH, MESH_TRIANGLE(0, 1, 2, 0), BEGIN_MESH, BEGIN_MESH, VERTEX(0, 0, 0),
    VERTEX(1, 0, 0), IS_EMPTY, MESH_TRIANGLE(0, 1, 1, 0), VERTEX(0, 1, 0), MESH_TRIANGLE(0, 1, 2, -1), IS_EMPTY,
    EXPORT(u"open-mesh.lmx"), END_MESH, END_MESH, END};

/* Triangles without area: one point three times, three points on a line, and corners a single step
   apart. 3.0000000000000004 is the next double after 3, so that corner is distinct by value but
   would merge under any tolerance. */
static const CompareCall kDegenerate[] = {
    TRIANGLE(1, 2, 3, 1, 2, 3, 1, 2, 3, -1), TRIANGLE(0, 0, 0, 1, 1, 1, 2, 2, 2, -1),
    TRIANGLE(1, 2, 3, 1, 2, 3.0000000000000004, 1, 2, 3, -1), TRIANGLE(0.1, 0.2, 0.3, 0.30000000000000004, 0.2, 0.1, 0, 0, 0, -1),
    TRIANGLE(0, 0, 0, 1e-18, 0, 0, -1e-18, 0, 0, -1), IS_EMPTY, EXPORT(u"degenerate.lmx"), END};

/* M10(1) pastes its argument with 0 to 9 and gives 10 to 19, so the macros add the 120 materials
   "material 10" to "material 129" at indices 0 to 119. Starting at 0 would paste 08 and 09, which
   are not valid octal constants. Each triangle passes its i as the index, ahead of the materials
   added by then: 10 is passed when one material exists. Red runs from -0.25 to 2.725, so values
   outside the range from 0 to 1 occur. The last material repeats the first name with other values. */
static const CompareCall kManyMaterials[] = {
#define M(i) MATERIAL(u"material " #i, (i) / 40.0 - 0.5, 1.0 - (i) / 80.0, ((i) % 7) / 3.0, ((i) % 5) / 4.0), \
    TRIANGLE(i, 0, 0, i, 1, 0, i, 0, 1, i)
#define M10(i) M(i##0), M(i##1), M(i##2), M(i##3), M(i##4), M(i##5), M(i##6), M(i##7), M(i##8), M(i##9)
    M10(1), M10(2), M10(3), M10(4), M10(5), M10(6), M10(7), M10(8), M10(9), M10(10), M10(11), M10(12),
#undef M10
#undef M
    MATERIAL(u"material 10", 1, 1, 1, 1), TRIANGLE(0, 0, 0, 1, 0, 0, 0, 1, 0, -1),
    EXPORT(u"many-materials.lmx"), END};

/* One call is enough, since the player makes the whole series of null-handle and null-out-pointer
   calls for this kind. */
static const CompareCall kNullPointers[] = {{kCallNullPointers, 0, {0}, {0}}, END};

/* File names. */
static const CompareCall kNameOutsideAscii[] = {BOX, EXPORT(u"exp-\u00e9\u65e5.lmx"), END};
/* One character outside the basic plane: two UTF-16 units, four bytes in UTF-8. A conversion unit
   by unit would break it. */
static const CompareCall kNameEmoji[] = {BOX, EXPORT(u"exp-\U0001F600.lmx"), END};
/* U+FFFD as a genuine, well-formed character of the name, to set beside the next script, where the
   unit in that place is ill-formed. */
static const CompareCall kNameReplacement[] = {BOX, EXPORT(u"exp-\uFFFD.lmx"), END};
/* An unpaired surrogate has no valid UTF-8 form. The script has no file-system rule, so both
   platforms must give the same answer to it. */
static const CompareCall kNameLoneSurrogate[] = {BOX, EXPORT(u"exp-\xD800.lmx"), END};
/* No kCallMakeFolder comes before the export, so the folder in the name is one this script has not
   made. */
static const CompareCall kMissingFolder[] = {BOX, EXPORT(u"missing/x.lmx"), END};
/* Each part stays below the 255 a single name may have, while together they pass the 260
   characters of the classic Windows path limit. The outer folder must be made first because the
   second lies inside it. No rule excuses a difference here. */
static const CompareCall kLongPath[] = {
    BOX,
    MAKE_FOLDER(u"long-aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"),
    MAKE_FOLDER(u"long-aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa/"
                u"bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"),
    EXPORT(u"long-aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa/"
           u"bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb/"
           u"cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc.lmx"),
    END};
/* The backslash only escapes the quote in the literal; the name itself holds ? < > | and ". POSIX
   file systems accept these characters. */
static const CompareCall kReservedCharacters[] = {BOX, EXPORT(u"a?b<c>|d\".lmx"), END};
static const CompareCall kColon[] = {BOX, EXPORT(u"a:b.lmx"), END};
/* The device name with an extension; kDeviceBare tries one without. */
static const CompareCall kDevice[] = {BOX, EXPORT(u"nul.lmx"), END};
static const CompareCall kDeviceBare[] = {BOX, EXPORT(u"COM1"), END};
/* With the trailing dots and spaces dropped, this names c.lmx, so the file may end up under a
   different name than the one passed. */
static const CompareCall kTrailingDotsAndSpaces[] = {BOX, EXPORT(u"c.lmx. . "), END};
/* The folder has to be made before the export, so that the export finds a directory under the very
   name it wants to write. */
static const CompareCall kFolderAsTarget[] = {BOX, MAKE_FOLDER(u"folder.lmx"), EXPORT(u"folder.lmx"), END};
/* The name is plain ASCII, so bytes and UTF-16 units count the same, and the joined literals
   exceed 255 in either measure. */
static const CompareCall kLongLastPart[] = {
    BOX,
    EXPORT(u"dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd"
           u"dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd"
           u"dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd.lmx"),
    END};

/* The batch calls and the sun setting at its time of day. */
#define MESH(batch, m) {kCallMesh, 0, {0}, {batch, m}}
/* Sends the batch's vertices three at a time, so the batch's own triangle list has no effect here,
   unlike with MESH. */
#define TRIANGLES(batch, m) {kCallTriangles, 0, {0}, {batch, m}}
/* The same angles and zone as HELIODON, with hour and minute in n[0] and n[1]. As they are
   integers, values out of range can be passed as they are. */
#define HELIODON_AT(name, lat, lon, tz, hour, minute) {kCallHeliodonAt, name, {lat, lon, tz}, {hour, minute}}

/* A 3 x 3 grid of quads, its last row sharing the box's corner. */
static const double kGridVertices[] = {0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0, 0, 1, 0, 1, 1, 0.5, 2, 1, 0.5, 3, 1, 0,
                                       0, 2, 0, 1, 2, 0.5, 2, 2, 0.5, 3, 2, 0, 0, 3, 0, 1, 3, 0, 2, 3, 0, 3, 3, 0};
/* Vertices run row by row, four to a row. The quad whose first corner is k gives (k, k+1, k+5) and
   (k, k+5, k+4): k = 0 gives 0 1 5 and 0 5 4, and k = 10, the last, gives 10 11 15 and 10 15 14.
   Nine quads make 18 triangles. */
static const uint32_t kGridTriangles[] = {0, 1, 5, 0, 5, 4, 1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6, 4, 5, 9, 4, 9, 8, 5, 6, 10,
                                          5, 10, 9, 6, 7, 11, 6, 11, 10, 8, 9, 13, 8, 13, 12, 9, 10, 14, 9, 14, 13,
                                          10, 11, 15, 10, 15, 14};
/* Four corners of a unit square at z = 7, so the valid positions are 0 to 3. */
static const double kFew[] = {0, 0, 7, 1, 0, 7, 0, 1, 7, 1, 1, 7};
/* In threes, against the four vertices of kFew: a repeated position, 4 as the first one too far,
   two very large ones, the same position three times, and at the end two valid triangles that must
   survive the bad ones before them. */
static const uint32_t kOddIndices[] = {0, 0, 1, 0, 1, 4, UINT32_MAX, 1, 2, 0x80000000u, 0, 1, 3, 3, 3, 2, 1, 0, 1, 2, 3};
static const double kOddValues[] = {-0.0, 0, 0, 0, 0, 0, 0, -0.0, -0.0, NAN_PAYLOAD, 1, 1, NAN_NEGATIVE, 1, 1,
                                    NAN_SIGNALLING, 1, 1, 1e-18, 0, 0, -1e-18, 0, 0, INF, -INF, DENORMAL};
/* Positions 0 to 2 are zeros of differing sign, 3 to 5 the three NaNs, 6 and 7 plus and minus
   1e-18, and 8 the infinities with a denormal. The first triangle thus collapses to a point if
   zeros merge by value, and the second joins corners that never compare equal. */
static const uint32_t kOddValueTriangles[] = {0, 1, 2, 3, 4, 5, 6, 7, 0, 8, 3, 1, 2, 7, 6};

/* These are positions in kCompareBatches and must keep its order; a batch inserted in one place
   alone would shift the meaning of the scripts below. */
enum { kBatchGrid, kBatchOddIndices, kBatchOddValues, kBatchNoVertices, kBatchNoTriangles, kBatchEmpty };
/* The counts are vertices and triangles, not array elements: 16 vertices are 48 doubles. The
   fourth and fifth entries pair a null array with a count above 0, the last pairs null arrays with
   counts of 0, and the scripts treat these as different cases. */
const CompareBatch kCompareBatches[] = {
    {kGridVertices, 16, kGridTriangles, 18},
    {kFew, 4, kOddIndices, 7},
    {kOddValues, 9, kOddValueTriangles, 5},
    {0, 3, kGridTriangles, 1},
    {kFew, 4, 0, 2},
    {0, 0, 0, 0},
};

/* MESH leaves its batch as the last mesh, so a single triangle can still be added to it by
   position. An empty batch takes that place too, which is why the second such triangle finds no
   vertices. */
static const CompareCall kBatchMeshScript[] = {
    BOX, MATERIAL(u"Glass", 0.70, 0.85, 0.92, 0.7),
    MESH(kBatchGrid, 0), MESH_TRIANGLE(2, 1, 0, -1), /* after the batch: its mesh */
    TRIANGLES(kBatchGrid, 0), MESH(kBatchEmpty, 0), MESH_TRIANGLE(0, 1, 2, 0), /* after an empty mesh: dropped */
    IS_EMPTY, EXPORT(u"batch-mesh.lmx"), END};
/* TRIANGLES gets the same batch but ignores its bad positions, so its result can be set against
   that of the two MESH calls, which differ only in the material. */
static const CompareCall kBatchIndicesScript[] = {
    MATERIAL(u"a", 0.1, 0.2, 0.3, 0), MESH(kBatchOddIndices, 0), IS_EMPTY, MESH(kBatchOddIndices, -1),
    TRIANGLES(kBatchOddIndices, 0), EXPORT(u"batch-indices.lmx"), END};
/* No material is added, so index 0 names as little as -1 does. */
static const CompareCall kBatchValuesScript[] = {
    MESH(kBatchOddValues, 0), TRIANGLES(kBatchOddValues, -1), IS_EMPTY, EXPORT(u"batch-values.lmx"), END};
/* One material exists when 7 is passed, and the second is added only after that. The valid index 0
   is never used; the batches get indices that are negative, too high or at the 32-bit limits. */
static const CompareCall kBatchMaterials[] = {
    MATERIAL(u"a", 0.1, 0.2, 0.3, 0), MESH(kBatchGrid, -1), TRIANGLES(kBatchGrid, INT32_MIN), MESH(kBatchGrid, 7),
    MATERIAL(u"after", 0.9, 0.8, 0.7, 0.1), TRIANGLES(kBatchOddIndices, INT32_MAX), EXPORT(u"batch-materials.lmx"), END};
/* The null arrays come first, so the IS_EMPTY after them tells whether a refused batch left
   anything behind. Then batches are sent while a mesh is open, followed by a triangle and an end
   that show whether that mesh is still intact. The later END_MESH follows a batch, with no begin
   of its own. */
static const CompareCall kBatchMisuse[] = {
    MESH(kBatchNoVertices, 0), MESH(kBatchNoTriangles, 0), TRIANGLES(kBatchNoVertices, 0), IS_EMPTY,
    BEGIN_MESH, VERTEX(0, 0, 0), VERTEX(1, 0, 0), VERTEX(0, 1, 0), MESH(kBatchGrid, 0), TRIANGLES(kBatchGrid, 0),
    MESH(kBatchEmpty, 0), MESH_TRIANGLE(0, 1, 2, 0), END_MESH, MESH(kBatchGrid, 0), END_MESH, TRIANGLES(kBatchGrid, 0),
    IS_EMPTY, EXPORT(u"batch-misuse.lmx"), END};
/* Hour 24, hour -1 and minute 60 are the first values outside the clock. The last sun is wrong in
   two ways, a null name and a time of 99:99, so both platforms must also agree on which is
   reported. The view's index 2 is "midnight": BOX's sun is 0 and "dawn" 1. */
static const CompareCall kTimesOfDay[] = {
    BOX, HELIODON_AT(u"dawn", 0.8, 0.1, 1, 6, 45), HELIODON_AT(u"midnight", 0.8, 0.1, 1, 0, 0),
    HELIODON_AT(u"late", 0.8, 0.1, 1, 23, 59), HELIODON_AT(u"hour 24", 0, 0, 0, 24, 0),
    HELIODON_AT(u"hour -1", 0, 0, 0, -1, 0), HELIODON_AT(u"minute 60", 0, 0, 0, 12, 60),
    HELIODON_AT(u"lowest", 0, 0, 0, INT32_MIN, INT32_MIN), HELIODON_AT(0, 0, 0, 0, 99, 99),
    VIEW(u"v", 1, 1, 2, 1, 0, -10, 0, 0, -1, 0, 0, 0, 1), EXPORT(u"times.lmx"), END};

/* Elements: objects of their own on their categories' layers, their vertices merged within each. */
#define BEGIN_ELEMENT(name, category) {kCallBeginElement, name u"\0" category, {0}, {0}}
/* The text still holds an empty name before the NUL, so the category is found in its usual place;
   n[0] = 1 is what makes the name null. Literals are joined after their escapes are read, so a
   category starting with a digit cannot run into the \0. */
#define BEGIN_ELEMENT_NULL_NAME(category) {kCallBeginElement, u"\0" category, {0}, {1, 0}}
/* The written NUL and the literal's own terminator leave an empty category behind the name, so
   reading past the first NUL stays inside the literal; n[1] = 1 then makes the category null. */
#define BEGIN_ELEMENT_NULL_CATEGORY(name) {kCallBeginElement, name u"\0", {0}, {0, 1}}
#define END_ELEMENT {kCallEndElement, 0, {0}, {0}}
/* The first wall repeats the loose triangle before it corner for corner, which shows that merging
   stops at an element's border. The door's second triangle uses position 3 of a mesh with three
   vertices, the second wall has the same name and category as the first and a material index, 7,
   that names nothing, and one element stays empty. The second export must repeat the first. */
static const CompareCall kElements[] = {
    HELIODON(u"Sun", 0.8984, 0.0, 0.0),
    VIEW(u"South", 1, 1, 0, 1, 5, -40, 4, 0, -1, 0, 0, 0, 1),
    VIEW(u"Plan", 0, 0, 0, 100, 5, 0, 30, 0, 0, 1, 0, 1, 0),
    MATERIAL(u"Brick", 0.5, 0.25, 0.125, 0), MATERIAL(u"Glass", 0.70, 0.85, 0.92, 0.7), MATERIAL(u"Steel", 0.7, 0.7, 0.75, 0),
    TRIANGLE(0, 0, 0, 10, 0, 0, 10, 0, 8, 0),
    BEGIN_ELEMENT(u"Basic Wall [1]", u"Walls"), TRIANGLE(0, 0, 0, 10, 0, 0, 10, 0, 8, 0),
    TRIANGLE(0, 0, 0, 10, 0, 8, 0, 0, 8, -1), IS_EMPTY, END_ELEMENT,
    BEGIN_ELEMENT(u"Door [2]", u"Doors"), BEGIN_MESH, VERTEX(10, 0, 0), VERTEX(10, 0, 8), VERTEX(12, 0, 8),
    MESH_TRIANGLE(0, 1, 2, 1), MESH_TRIANGLE(0, 2, 3, 2), END_MESH, END_ELEMENT,
    BEGIN_ELEMENT(u"nothing", u"Empty"), END_ELEMENT,
    BEGIN_ELEMENT(u"Basic Wall [1]", u"Walls"), TRIANGLE(0, 5, 0, 10, 5, 0, 10, 5, 8, 7), END_ELEMENT,
    BEGIN_ELEMENT(u"Roof [3]", u"Revit"), TRIANGLE(0, 0, 8, 10, 0, 8, 5, 5, 12, 2), END_ELEMENT,
    MESH_TRIANGLE(0, 1, 2, 0), /* the door's mesh ended with its element */
    TRIANGLE(-5, -5, -5, 0, 0, 0, 1, 1, 1, 1),
    IS_EMPTY, EXPORT(u"elements.lmx"), EXPORT(u"elements-again.lmx"), END};

/* Only elements: the views frame them, and the key rule holds within each element. */
static const CompareCall kElementsOnly[] = {
    VIEW(u"camera", 1, 1, 0, 1, 5, -50, 2.5, 0.3, -1, 0.2, 0, 0, 1),
    VIEW(u"parallel", 0, 0, 0, 1, 5, -50, 2.5, 0, -1, 0, 0, 0, 1),
    IS_EMPTY,
    BEGIN_ELEMENT(u"zeros", u"Edge values"), TRIANGLE(0.0, 0.0, 0.0, -0.0, 0.0, 0.0, 1e-18, 0, 0, -1),
    TRIANGLE(-1e-18, 0, 0, 1, 2, 3, 1, 2, 3.0000000000000004, -1), IS_EMPTY, END_ELEMENT,
    BEGIN_ELEMENT(u"far", u"Edge values"), TRIANGLE(NAN_PAYLOAD, 0, 0, INF, 0, 0, 1e300, -1e300, 5, INT32_MAX),
    TRIANGLE(DENORMAL, 0, 0, 0, 0, 0, 4, 20, 7, INT32_MIN), END_ELEMENT,
    BEGIN_ELEMENT(u"", u""), TRIANGLE(1, 1, 1, 2, 2, 2, 3, 3, 3, -1), END_ELEMENT,
    IS_EMPTY, EXPORT(u"elements-only.lmx"), END};

/* Names and categories as texts: ill-formed UTF-16 becomes U+FFFD, so two categories meet in one layer. */
static const CompareCall kElementTexts[] = {
    BEGIN_ELEMENT(u"\xD800 wall", u"\xD800"), TRIANGLE(0, 0, 0, 1, 0, 0, 0, 1, 0, -1), END_ELEMENT,
    BEGIN_ELEMENT(u"\U0001F3E0 gr\u00fcn", u"\xDBFF"), TRIANGLE(0, 0, 1, 1, 0, 1, 0, 1, 1, -1), END_ELEMENT,
    BEGIN_ELEMENT(u"\u5efa\u7269", u"\uFFFD"), TRIANGLE(0, 0, 2, 1, 0, 2, 0, 1, 2, -1), END_ELEMENT,
    BEGIN_ELEMENT_NULL_NAME(u"Walls"), BEGIN_ELEMENT_NULL_CATEGORY(u"Wall"), EXPORT(u"element-texts.lmx"), END};

/* Misuse fails with status 1 and changes nothing. */
static const CompareCall kElementMisuse[] = {
    END_ELEMENT, BEGIN_ELEMENT(u"first", u"Walls"), TRIANGLE(0, 0, 0, 1, 0, 0, 0, 1, 0, -1),
    BEGIN_ELEMENT(u"nested", u"Walls"), EXPORT(u"inside.lmx"), BEGIN_MESH, VERTEX(2, 2, 2), END_ELEMENT,
    VERTEX(3, 2, 2), MESH_TRIANGLE(0, 1, 0, -1), END_MESH, END_ELEMENT, END_ELEMENT,
    BEGIN_MESH, VERTEX(5, 5, 5), BEGIN_ELEMENT(u"in a mesh", u"Walls"), VERTEX(6, 5, 5), VERTEX(5, 6, 5),
    MESH_TRIANGLE(0, 1, 2, -1), END_MESH, EXPORT(u"after-misuse.lmx"), END};

/* Many elements of few categories: the export's element records in bulk. */
#define E(i, category) BEGIN_ELEMENT(u"element " #i, category), \
    TRIANGLE(i, 0, 0, i, 1, 0, i, 0, 1, (i) % 5 - 1), TRIANGLE(i, 1, 0, i, 1, 1, i, 0, 1, (i) % 4), END_ELEMENT
/* The last digit picks the category, so ten elements give four walls, three doors, two windows and
   one "Revit". As with M10, the argument starts at 1 because 08 and 09 would not compile. */
#define E10(i) E(i##0, u"Walls"), E(i##1, u"Doors"), E(i##2, u"Windows"), E(i##3, u"Walls"), E(i##4, u"Doors"), \
    E(i##5, u"Walls"), E(i##6, u"Revit"), E(i##7, u"Walls"), E(i##8, u"Doors"), E(i##9, u"Windows")
/* Elements 10 to 109, a hundred with two triangles each. The two share an edge, so six corners
   merge to four within an element. The material indices run from -1 to 3 with three materials
   present: element 13 gets 13 % 5 - 1 = 2 and 13 % 4 = 1, element 19 gets 3 twice, which names
   none. The script adds no heliodon, so the view's index 0 names nothing either. */
static const CompareCall kManyElements[] = {
    MATERIAL(u"m0", 0.1, 0.2, 0.3, 0), MATERIAL(u"m1", 0.4, 0.5, 0.6, 0.5), MATERIAL(u"m2", 0.7, 0.8, 0.9, 0),
    E10(1), E10(2), E10(3), E10(4), E10(5), E10(6), E10(7), E10(8), E10(9), E10(10),
    VIEW(u"v", 1, 1, 0, 1, 0, -10, 0, 0, -1, 0, 0, 0, 1), EXPORT(u"many-elements.lmx"), END};
#undef E10
#undef E

/* Batches inside elements: theirs, and the last mesh ends with its element. */
static const CompareCall kElementBatches[] = {
    MATERIAL(u"Glass", 0.70, 0.85, 0.92, 0.7), TRIANGLES(kBatchGrid, 0),
    BEGIN_ELEMENT(u"grid", u"Floors"), MESH(kBatchGrid, 0), MESH_TRIANGLE(2, 1, 0, -1), TRIANGLES(kBatchGrid, -1),
    IS_EMPTY, END_ELEMENT, MESH_TRIANGLE(2, 1, 0, 0),
    BEGIN_ELEMENT(u"odd", u"Floors"), MESH(kBatchOddValues, 0), TRIANGLES(kBatchOddIndices, 7), BEGIN_MESH,
    MESH(kBatchGrid, 0), END_MESH, END_ELEMENT,
    BEGIN_ELEMENT(u"empty batches", u"Empty"), MESH(kBatchEmpty, 0), TRIANGLES(kBatchEmpty, 0), END_ELEMENT,
    VIEW(u"v", 1, 0, 0, 1, 0, -10, 0, 0, -1, 0, 0, 0, 1), EXPORT(u"element-batches.lmx"), END};

/* A null rule demands equal answers throughout. A rule excuses the last export alone, so a script
   that has one should end in the export concerned and keep other checks out of it. A script
   defined above is played only if it is listed here. */
const CompareScript kCompareScripts[] = {
    {"basic", 0, kBasic},
    {"nan-payloads", 0, kNanPayloads},
    {"infinities", 0, kInfinities},
    {"negative-zero", 0, kNegativeZero},
    {"denormals", 0, kDenormals},
    {"huge", 0, kHuge},
    {"indices", 0, kIndices},
    {"ill-formed-utf16", 0, kIllFormedUtf16},
    {"view-vectors", 0, kViewVectors},
    {"view-cannot-be-sized", 0, kViewCannotBeSized},
    {"view-zero-up", 0, kViewZeroUp},
    {"rolls", 0, kRolls},
    {"poles", 0, kPoles},
    {"time-zones", 0, kTimeZones},
    {"exports-in-a-row", 0, kExportsInARow},
    {"empty-and-mesh-misuse", 0, kEmptyAndMeshMisuse},
    {"degenerate", 0, kDegenerate},
    {"many-materials", 0, kManyMaterials},
    {"null-pointers", 0, kNullPointers},
    {"name-outside-ascii", 0, kNameOutsideAscii},
    {"name-emoji", 0, kNameEmoji},
    {"name-replacement", 0, kNameReplacement},
    {"name-lone-surrogate", 0, kNameLoneSurrogate},
    {"missing-folder", 0, kMissingFolder},
    {"long-path", 0, kLongPath},
    {"name-reserved-characters", "Windows takes none of ? < > | \" in a name", kReservedCharacters},
    {"name-colon", "a colon in a Windows name names a stream or a drive", kColon},
    {"name-device", "NUL names a device on Windows", kDevice},
    {"name-device-bare", "COM1 names a device on Windows", kDeviceBare},
    {"name-trailing-dots-and-spaces", "Windows drops a name's trailing dots and spaces", kTrailingDotsAndSpaces},
    {"folder-as-target", "each platform has its own error number for a folder in the way", kFolderAsTarget},
    {"long-last-part", "a name's longest part differs (255 bytes of UTF-8, 255 UTF-16 units)", kLongLastPart},
    /* The batch calls and the sun setting at its time of day. */
    {"batch-mesh", 0, kBatchMeshScript},
    {"batch-indices", 0, kBatchIndicesScript},
    {"batch-nan-negative-zero", 0, kBatchValuesScript},
    {"batch-materials", 0, kBatchMaterials},
    {"batch-misuse", 0, kBatchMisuse},
    {"times-of-day", 0, kTimesOfDay},
    /* Elements. */
    {"elements", 0, kElements},
    {"elements-only", 0, kElementsOnly},
    {"element-texts", 0, kElementTexts},
    {"element-misuse", 0, kElementMisuse},
    {"many-elements", 0, kManyElements},
    {"element-batches", 0, kElementBatches},
};

/* Computed here because the header declares the array without a size, so sizeof cannot be applied
   to it in other files. */
const size_t kCompareScriptCount = sizeof kCompareScripts / sizeof kCompareScripts[0];
