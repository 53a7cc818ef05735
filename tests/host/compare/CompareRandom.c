/*
 * Seeded random scripts: every kind of call in random order, with values from a grid (so that
 * vertices merge), from wide ranges, from the edge values and from raw bit patterns (any NaN,
 * denormal or infinity), names from a pool that holds ill-formed UTF-16, and indices in and out of
 * range. The generator is our own (splitmix64), so both platforms play the same calls.
 */
#include <string.h>

#include "CompareScript.h"

typedef struct {
    uint64_t state;
} Random;

static uint64_t next(Random *r) {
    uint64_t z = (r->state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

/** 0 <= result < inBound. */
static unsigned below(Random *r, unsigned inBound) { return (unsigned)(next(r) % inBound); }

/** A fraction in [0, 1) from 53 random bits. */
static double fraction(Random *r) { return (double)(next(r) >> 11) * (1.0 / 9007199254740992.0); }

static double fromBits(uint64_t inBits) {
    double d;
    memcpy(&d, &inBits, sizeof d);
    return d;
}

static const uint64_t kEdgeBits[] = {
    0x0000000000000000ull, 0x8000000000000000ull, 0x3ff0000000000000ull, 0xbff0000000000000ull,
    0x7ff8000000012345ull, 0xfff8000000000077ull, 0x7ff0000000000001ull, 0x7ff0000000000000ull,
    0xfff0000000000000ull, 0x0000000000000001ull, 0x8000000000000001ull, 0x000fffffffffffffull,
    0x0010000000000000ull, 0x7fefffffffffffffull, 0xffefffffffffffffull, 0x7e37e43c8800759cull, /* 1e300 */
    0x3c32725dd1d243acull, /* 1e-18 */ 0x4330000000000001ull, 0x3fb999999999999aull, /* 0.1 */
};

static double edge(Random *r) { return fromBits(kEdgeBits[below(r, sizeof kEdgeBits / sizeof kEdgeBits[0])]); }

/** A coordinate: mostly on a grid of quarters, so that corners merge. */
static double coordinate(Random *r) {
    switch (below(r, 10)) {
    case 0: return edge(r);
    case 1: return fromBits(next(r));
    case 2:
    case 3: return fraction(r) * 200.0 - 100.0;
    case 4: return (fraction(r) - 0.5) * 1e-3;
    default: return (double)((int)below(r, 65) - 32) * 0.25;
    }
}

/** A colour or transparency: mostly inside [0, 1]. */
static double colour(Random *r) {
    switch (below(r, 10)) {
    case 0: return edge(r);
    case 1: return fraction(r) * 5.0 - 2.0;
    case 2: return fromBits(next(r));
    default: return fraction(r);
    }
}

/** An angle or a time zone. */
static double angle(Random *r) {
    switch (below(r, 8)) {
    case 0: return edge(r);
    case 1: return fromBits(next(r));
    case 2: return (double)((int)below(r, 113) - 56) * 0.25;
    default: return fraction(r) * 8.0 - 4.0;
    }
}

/** A direction's component: often axis-aligned, so that zero and parallel vectors come up. */
static double direction(Random *r) {
    switch (below(r, 8)) {
    case 0: return edge(r);
    case 1:
    case 2:
    case 3: return (double)((int)below(r, 3) - 1);
    default: return fraction(r) * 2.0 - 1.0;
    }
}

static const char16_t *const kNames[] = {
    u"Glass", u"Brick", u"DEFAULT", u"caf\u00e9 \u65e5\u672c", u"\U0001F600", u"\xD800", u"\xDBFF", u"a\xDC00",
    u"", u"Glass ", u"glass", u"Beton 25/30", 0,
};

static const char16_t *name(Random *r) {
    /* A null text (status 3) in one call of forty. */
    const unsigned count = sizeof kNames / sizeof kNames[0];
    const unsigned i = below(r, 40) == 0 ? count - 1 : below(r, count - 1);
    return kNames[i];
}

static int64_t anIndex(Random *r, int64_t inCount) {
    static const int64_t kEdges[] = {-1, -2, INT32_MIN, INT32_MAX, 1000000};
    if (below(r, 8) == 0) return kEdges[below(r, sizeof kEdges / sizeof kEdges[0])];
    return (int64_t)below(r, (unsigned)inCount + 2) - 1;
}

void lmx_compare_random_script(unsigned inIndex, CompareCall *outCalls) {
    Random r = {0x4C4D58ull * 1000003ull + inIndex};
    /* Room for the longest step (a mesh of 12 vertices and 10 triangles) and the closing export. */
    const unsigned limit = LMX_COMPARE_RANDOM_CALLS - 26;
    const unsigned wanted = 20 + below(&r, 160);
    unsigned n = 0, materials = 0, heliodons = 0;
    while (n < wanted && n < limit) {
        CompareCall *c = &outCalls[n];
        memset(c, 0, sizeof *c);
        const unsigned pick = below(&r, 100);
        if (pick < 40) {
            c->kind = kCallTriangle;
            for (int i = 0; i < 9; ++i) c->d[i] = coordinate(&r);
            c->n[0] = anIndex(&r, materials);
            ++n;
        } else if (pick < 50) {
            const unsigned vertices = 3 + below(&r, 10), triangles = 1 + below(&r, 10);
            c->kind = kCallBeginMesh;
            ++n;
            for (unsigned v = 0; v < vertices; ++v, ++n) {
                memset(&outCalls[n], 0, sizeof outCalls[n]);
                outCalls[n].kind = kCallMeshVertex;
                for (int i = 0; i < 3; ++i) outCalls[n].d[i] = coordinate(&r);
            }
            for (unsigned t = 0; t < triangles; ++t, ++n) {
                memset(&outCalls[n], 0, sizeof outCalls[n]);
                outCalls[n].kind = kCallMeshTriangle;
                for (int i = 0; i < 3; ++i)
                    outCalls[n].n[i] = below(&r, 20) == 0 ? (int64_t)(next(&r) & 0xFFFFFFFFu) : below(&r, vertices + 1);
                outCalls[n].n[3] = anIndex(&r, materials);
            }
            if (below(&r, 10) != 0) {
                memset(&outCalls[n], 0, sizeof outCalls[n]);
                outCalls[n++].kind = kCallEndMesh;
            }
        } else if (pick < 64) {
            c->kind = kCallMaterial;
            c->text = name(&r);
            for (int i = 0; i < 4; ++i) c->d[i] = colour(&r);
            ++materials;
            ++n;
        } else if (pick < 78) {
            c->kind = kCallView;
            c->text = name(&r);
            for (int i = 0; i < 3; ++i) c->d[i] = coordinate(&r);
            for (int i = 3; i < 9; ++i) c->d[i] = direction(&r);
            c->n[0] = below(&r, 2);
            c->n[1] = below(&r, 3) != 0;
            c->n[2] = anIndex(&r, heliodons);
            c->n[3] = (int64_t)below(&r, 1000) - 10;
            ++n;
        } else if (pick < 88) {
            c->kind = kCallHeliodon;
            c->text = name(&r);
            for (int i = 0; i < 3; ++i) c->d[i] = angle(&r);
            ++heliodons;
            ++n;
        } else if (pick < 92) {
            c->kind = kCallIsEmpty;
            ++n;
        } else if (pick < 96) {
            c->kind = kCallExport;
            c->text = u"random.lmx";
            ++n;
        } else {
            c->kind = below(&r, 2) == 0 ? kCallEndMesh : kCallBeginMesh;
            ++n;
        }
    }
    memset(&outCalls[n], 0, sizeof outCalls[n]);
    outCalls[n].kind = kCallExport;
    outCalls[n++].text = u"random.lmx";
    memset(&outCalls[n], 0, sizeof outCalls[n]);
    outCalls[n].kind = kCallEnd;
}
