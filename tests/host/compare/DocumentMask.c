/* See DocumentMask.h. */
#include "DocumentMask.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

/* Steps a single cursor through the buffer in the order of the file layout, overwriting
   identifiers as it meets them. The small readers each consume one kind of field, and
   lmx_mask_identifiers chains them in layout order, which must hold exactly because the bytes
   carry no field names. They share one Walk, whose table of original identifiers lasts the whole
   pass. Its failed flag is never cleared: once set, reads yield 0, skips move nothing and the
   counted loops end, so callers need no checks of their own. */
typedef struct {
    unsigned char *bytes;
    size_t size;
    size_t at;
    int failed;
    unsigned char (*seen)[16]; /* the identifiers met so far, in order */
    size_t seenCount;
    size_t seenCapacity;
} Walk;

/* Comparing against the bytes left cannot wrap, as at + inCount could for a huge length; it relies
   on at never passing size. */
static int need(Walk *w, size_t inCount) {
    if (w->failed || w->size - w->at < inCount) {
        w->failed = 1;
        return 0;
    }
    return 1;
}

static void skip(Walk *w, size_t inCount) {
    if (need(w, inCount)) w->at += inCount;
}

static uint32_t u32(Walk *w) {
    if (!need(w, 4)) return 0;
    const unsigned char *p = w->bytes + w->at;
    w->at += 4;
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

/** The presence byte of an optional value: 1 when the value follows. */
static int present(Walk *w) {
    if (!need(w, 1)) return 0;
    const unsigned char flag = w->bytes[w->at++];
    /* Any other value means the walk is out of step with the layout. */
    if (flag > 1) w->failed = 1;
    return flag == 1;
}

static void uuid(Walk *w) {
    if (!need(w, 16)) return;
    unsigned char *id = w->bytes + w->at;
    size_t ordinal = 0;
    while (ordinal < w->seenCount && memcmp(w->seen[ordinal], id, 16) != 0) ++ordinal;
    if (ordinal == w->seenCount) {
        if (w->seenCount == w->seenCapacity) {
            const size_t capacity = w->seenCapacity == 0 ? 64 : 2 * w->seenCapacity;
            /* The result goes into its own pointer so that the old table can still be freed if
               growing fails. */
            void *grown = realloc(w->seen, capacity * sizeof w->seen[0]);
            if (grown == NULL) {
                w->failed = 1;
                return;
            }
            w->seen = grown;
            w->seenCapacity = capacity;
        }
        memcpy(w->seen[w->seenCount++], id, 16);
    }
    memset(id, 0, 16);
    const uint32_t number = (uint32_t)ordinal + 1;
    /* The number is stored low byte first on every host: the 300th distinct identifier becomes 2C
       01, then fourteen zero bytes. */
    for (int i = 0; i < 4; ++i) id[i] = (unsigned char)(number >> (8 * i));
    w->at += 16;
}

static void text(Walk *w) { skip(w, u32(w)); }
static void optionalText(Walk *w) { if (present(w)) text(w); }
static void optional(Walk *w, size_t inSize) { if (present(w)) skip(w, inSize); }
static void optionalUuid(Walk *w) { if (present(w)) uuid(w); }

static void properties(Walk *w) {
    /* The count comes from the data, so the failed test is what ends the loop early when a huge
       count meets a short buffer. */
    for (uint32_t n = u32(w); n > 0 && !w->failed; --n) {
        uuid(w);
        optionalText(w);
        optional(w, 4);
        optional(w, 4);
    }
}

static void viewInfo(Walk *w) {
    optionalText(w);
    for (uint32_t n = u32(w); n > 0 && !w->failed; --n) uuid(w);
}

int lmx_mask_identifiers(unsigned char *ioBytes, size_t inSize, size_t *outOffset) {
    Walk w = {ioBytes, inSize, 0, 0, NULL, 0, 0};
    skip(&w, 8); /* magic */
    u32(&w);     /* version */
    for (uint32_t n = u32(&w); n > 0 && !w.failed; --n) { /* layers */
        uuid(&w);
        optionalText(&w);
    }
    properties(&w);
    for (uint32_t n = u32(&w); n > 0 && !w.failed; --n) { /* definitions */
        uuid(&w);
        optionalText(&w);
        properties(&w);
        const uint32_t points = u32(&w);
        /* Going point by point avoids the product points * 24, which could wrap where size_t has
           32 bits. */
        for (uint32_t p = 0; p < points && !w.failed; ++p) skip(&w, 24);
        for (uint32_t polygons = u32(&w); polygons > 0 && !w.failed; --polygons) {
            u32(&w); /* material */
            for (uint32_t corners = u32(&w); corners > 0 && !w.failed; --corners) {
                u32(&w); /* point */
                /* Bit 1 of the corner's second word announces 8 more bytes: 2 and 3 have them, 1
                   and 4 do not. */
                if (u32(&w) & 2u) skip(&w, 8);
            }
        }
    }
    for (uint32_t n = u32(&w); n > 0 && !w.failed; --n) { /* instances */
        uuid(&w);
        optionalText(&w);
        optionalText(&w);
        optionalUuid(&w);
        optionalUuid(&w);
        properties(&w);
    }
    for (uint32_t n = u32(&w); n > 0 && !w.failed; --n) { /* heliodons */
        uuid(&w);
        optionalText(&w);
        for (int i = 0; i < 5; ++i) optional(&w, 4);
    }
    for (uint32_t n = u32(&w); n > 0 && !w.failed; --n) { /* cameras */
        uuid(&w);
        optionalText(&w);
        skip(&w, 1);
        optional(&w, 24);
        optional(&w, 24);
        optional(&w, 8);
        optional(&w, 8);
        viewInfo(&w);
    }
    for (uint32_t n = u32(&w); n > 0 && !w.failed; --n) { /* parallel views */
        uuid(&w);
        optionalText(&w);
        optional(&w, 4);
        skip(&w, 4);
        optional(&w, 24);
        optional(&w, 24);
        optional(&w, 8);
        viewInfo(&w);
    }
    free(w.seen);
    /* Bytes left over also count as failure. Identifiers passed before a failure stay masked. */
    if (!w.failed && w.at == inSize) return 0;
    *outOffset = w.at;
    return -1;
}
