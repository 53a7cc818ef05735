/* See ComparePlayer.h. */
#include "ComparePlayer.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "lmxexporter.h"
#include "DocumentMask.h"

#ifdef _WIN32
#include <direct.h>
#include <wchar.h>
/* The separator is a UTF-16 literal, so it can be stored in a path and compared with its units
   directly. */
#define LMX_SEPARATOR u'\\'
#else
#include <sys/types.h>
#define LMX_SEPARATOR u'/'
#endif

/* Counted in UTF-16 units, the terminator included. The UTF-8 buffers below take four bytes for
   each unit, more than the three that one unit can need. */
enum { kPathRoom = 2048 };

/* Returns 0, or -1 when the folder does not fit `folderText` with its terminator or holds a byte
   above 0x7E. After -1 the player is partly filled and not meant for use. The transcript stays the
   caller's: it is written to here but not closed. */
int lmx_compare_player_init(ComparePlayer *outPlayer, const char *inFolder, FILE *inTranscript) {
    /* This sets the counters to 0, and its zeros also end `folder`, to which the loop below adds
       no terminator. */
    memset(outPlayer, 0, sizeof *outPlayer);
    const size_t length = strlen(inFolder);
    if (length + 1 > sizeof outPlayer->folderText) return -1;
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = (unsigned char)inFolder[i];
        if (c == 0 || c > 0x7E) return -1;
        /* ASCII bytes have the same value as UTF-16 units, so widening them one by one is the
           whole conversion. That is why other bytes are refused above. */
        outPlayer->folder[i] = c;
    }
    memcpy(outPlayer->folderText, inFolder, length + 1);
    outPlayer->transcript = inTranscript;
    return 0;
}

/** inFolder, a separator and inName with its '/' as separators; lone surrogates become U+FFFD with inWellFormed. */
static void pathOf(const ComparePlayer *inPlayer, const char16_t *inName, int inWellFormed, char16_t *outPath) {
    size_t n = 0;
    while (inPlayer->folder[n] != 0) {
        outPath[n] = inPlayer->folder[n];
        ++n;
    }
    /* With the folder "C:\t" the name "a/b.lmx" becomes "C:\t\a\b.lmx" on Windows. */
    outPath[n++] = LMX_SEPARATOR;
    for (size_t i = 0; inName[i] != 0 && n + 1 < kPathRoom; ++i) {
        char16_t c = inName[i] == u'/' ? LMX_SEPARATOR : inName[i];
        /* The export passes 0, so the exporter receives the raw units. The player's own file calls
           pass 1, because `nativePath` in its UTF-8 form takes for granted that a low surrogate
           follows each high one. */
        if (inWellFormed && c >= 0xD800 && c <= 0xDFFF) {
            /* Reading one unit ahead stays inside the string: at its end that unit is the
               terminator, which is not a low surrogate. */
            const int paired = c <= 0xDBFF && inName[i + 1] >= 0xDC00 && inName[i + 1] <= 0xDFFF;
            if (paired) {
                outPath[n++] = c;
                /* The low half is taken here and written by the common line below; left to the
                   next round, it would look like a lone surrogate. */
                c = inName[++i];
            } else {
                /* This also catches a low surrogate with no high one before it. D800 followed by
                   "x" comes out as FFFD and "x". */
                c = 0xFFFD;
            }
        }
        outPath[n++] = c;
    }
    outPath[n] = 0;
}

/*
 * A path as the platform's file calls take it: the UTF-16 itself on Windows, UTF-8 elsewhere. The
 * calls below are the platform's own: _wstat, _wfopen, _wremove, _wmkdir or their narrow forms.
 */
#ifdef _WIN32
typedef struct {
    /* Borrowed from the caller's buffer, which must live as long as this value is used. */
    const wchar_t *name;
} NativePath;

/* `wchar_t` is 16 bits wide on Windows, so the cast changes the type and not the text. */
static NativePath nativePath(const char16_t *inPath) { return (NativePath){(const wchar_t *)inPath}; }

#define NATIVE_STAT(path, info) _wstat((path).name, info)
#define NATIVE_FOPEN_READ(path) _wfopen((path).name, L"rb")
#define NATIVE_REMOVE(path) _wremove((path).name)
#define NATIVE_MKDIR(path) _wmkdir((path).name)
#define IS_REGULAR(mode) (((mode) & _S_IFMT) == _S_IFREG)
typedef struct _stat NativeStat;
#else
typedef struct {
    /* Holds the converted bytes itself, so unlike the Windows form it does not depend on the
       UTF-16 buffer. */
    char name[4 * kPathRoom];
} NativePath;

/** Well-formed UTF-16 as UTF-8, the file system's spelling here. */
static NativePath nativePath(const char16_t *inText) {
    NativePath path;
    char *out = path.name;
    size_t n = 0;
    /* The margin of 5 leaves room for the longest sequence, four bytes, and the terminator. */
    for (size_t i = 0; inText[i] != 0 && n + 5 < sizeof path.name; ++i) {
        uint32_t c = inText[i];
        /* D83C DFE0 gives 0x10000 + (0x3C << 10) + 0x3E0 = 0x1F3E0. The next unit is consumed
           unchecked, so the input must be well formed, as `pathOf` makes it when asked. */
        if (c >= 0xD800 && c <= 0xDBFF) c = 0x10000 + ((c - 0xD800) << 10) + (inText[++i] - 0xDC00);
        if (c < 0x80) {
            out[n++] = (char)c;
        } else if (c < 0x800) {
            /* U+00E9 becomes C3 A9: the top bits give 3 and the low six 0x29. */
            out[n++] = (char)(0xC0 | c >> 6);
            out[n++] = (char)(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            /* U+5EFA becomes E5 BB BA, four bits and then six and six. */
            out[n++] = (char)(0xE0 | c >> 12);
            out[n++] = (char)(0x80 | ((c >> 6) & 0x3F));
            out[n++] = (char)(0x80 | (c & 0x3F));
        } else {
            /* U+1F3E0 becomes F0 9F 8F A0. */
            out[n++] = (char)(0xF0 | c >> 18);
            out[n++] = (char)(0x80 | ((c >> 12) & 0x3F));
            out[n++] = (char)(0x80 | ((c >> 6) & 0x3F));
            out[n++] = (char)(0x80 | (c & 0x3F));
        }
    }
    out[n] = 0;
    return path;
}

#define NATIVE_STAT(path, info) stat((path).name, info)
#define NATIVE_FOPEN_READ(path) fopen((path).name, "rb")
#define NATIVE_REMOVE(path) remove((path).name)
/* The process's umask takes its bits away from 0777. */
#define NATIVE_MKDIR(path) mkdir((path).name, 0777)
#define IS_REGULAR(mode) S_ISREG(mode)
typedef struct stat NativeStat;
#endif

/** The regular file at inPath (well-formed UTF-16) opened for reading, or NULL. */
static FILE *openRegularFile(const NativePath *inPath) {
    NativeStat info;
    /* The type is checked before opening because on Linux `fopen` can open a folder for reading
       and fail only at the read. A missing file and a folder both give NULL here. The caller
       closes the file it gets. */
    if (NATIVE_STAT(*inPath, &info) != 0 || !IS_REGULAR(info.st_mode)) return NULL;
    return NATIVE_FOPEN_READ(*inPath);
}

static void writeHex(FILE *inOut, const unsigned char *inBytes, size_t inSize) {
    static const char kDigits[] = "0123456789abcdef";
    char chunk[512];
    size_t n = 0;
    for (size_t i = 0; i < inSize; ++i) {
        chunk[n++] = kDigits[inBytes[i] >> 4];
        chunk[n++] = kDigits[inBytes[i] & 15];
        /* Digits are added in pairs and the chunk's size is even, so `n` meets it exactly after
           256 input bytes. An odd size would be stepped over. */
        if (n == sizeof chunk) {
            fwrite(chunk, 1, n, inOut);
            n = 0;
        }
    }
    /* Writes what is left, which is nothing when the size is a multiple of 256. */
    fwrite(chunk, 1, n, inOut);
}

/** inText quoted, the folder's name as <folder>, bytes outside printable ASCII as \xHH. */
static void writeText(const ComparePlayer *inPlayer, const char *inText) {
    const size_t folderLength = strlen(inPlayer->folderText);
    fputc('"', inPlayer->transcript);
    for (const char *p = inText; *p != 0; ++p) {
        const unsigned char c = (unsigned char)*p;
        /* Masking the folder lets transcripts made in different folders be compared. The length
           test matters: an empty folder would match everywhere, and the step below would then move
           back by one for ever. */
        if (folderLength > 0 && strncmp(p, inPlayer->folderText, folderLength) == 0) {
            fputs("<folder>", inPlayer->transcript);
            /* One less than the length, since the loop's own `++p` adds the last step. */
            p += folderLength - 1;
        } else if (c < 0x20 || c > 0x7E || c == '"' || c == '\\') {
            /* Quotes and backslashes are escaped as well, as \x22 and \x5c, so a text cannot seem
               to end early or to hold an escape it did not have. `c` is unsigned, which keeps the
               value at two digits. */
            fprintf(inPlayer->transcript, "\\x%02x", c);
        } else {
            fputc(c, inPlayer->transcript);
        }
    }
    fputc('"', inPlayer->transcript);
}

/** writeText of a path, its separators written as '/'. */
static void writePath(const ComparePlayer *inPlayer, const char *inPath) {
    char path[4 * kPathRoom];
    size_t n = 0;
    for (; inPath[n] != 0 && n + 1 < sizeof path; ++n) path[n] = inPath[n] == '\\' ? '/' : inPath[n];
    path[n] = 0;
    /* The folder's own spelling, separators and all, is masked first. */
    const size_t folderLength = strlen(inPlayer->folderText);
    /* With the folder "C:\t" the path "C:\t\a\b.lmx" is first turned into "C:/t/a/b.lmx", in which
       `writeText` would not find the folder. Putting its own spelling back gives
       "<folder>/a/b.lmx". */
    if (strncmp(inPath, inPlayer->folderText, folderLength) == 0) memcpy(path, inPlayer->folderText, folderLength);
    writeText(inPlayer, path);
}

/**
 * The start of a call's line up to its status, and the failure's text when there is one (with the
 * file and the system's reason when it names a file).
 */
static void answer(ComparePlayer *ioPlayer, const char *inLabel, unsigned inCall, const char *inWhat, int inStatus) {
    /* The status is an argument, so the ABI call has finished by now and the last-error texts read
       below are its own. No other ABI call may come between a call and its answer. The line stays
       open for the caller to add out values and then `endLine`. */
    fprintf(ioPlayer->transcript, "%s#%u %s -> status %d", inLabel, inCall, inWhat, inStatus);
    if (inStatus != 0) {
        fputs(" error ", ioPlayer->transcript);
        writeText(ioPlayer, lmx_last_error());
        if (lmx_last_error_path()[0] != 0 || lmx_last_error_reason()[0] != 0) {
            fputs(" path ", ioPlayer->transcript);
            writePath(ioPlayer, lmx_last_error_path());
            fputs(" reason ", ioPlayer->transcript);
            writeText(ioPlayer, lmx_last_error_reason());
        }
    }
    ++ioPlayer->calls;
}

static void endLine(ComparePlayer *ioPlayer) { fputc('\n', ioPlayer->transcript); }

/** The file an export was to write: its masked bytes, or what is wrong with it. */
static void document(ComparePlayer *ioPlayer, const char16_t *inName) {
    /* Runs after an export whatever its status, so that a file left by a failed one is recorded
       too. */
    char16_t path[kPathRoom];
    pathOf(ioPlayer, inName, 1, path);
    const NativePath native = nativePath(path);
    FILE *file = openRegularFile(&native);
    if (file == NULL) {
        /* Not counted as a bad document, since a failed export is expected to leave none. */
        fputs(" no file", ioPlayer->transcript);
        return;
    }
    size_t size = 0, room = 65536;
    unsigned char *bytes = malloc(room);
    size_t got;
    /* The buffer grows as soon as it is full, so there is room for each read and a result of 0
       means the end of the file or a read error. */
    while (bytes != NULL && (got = fread(bytes + size, 1, room - size, file)) > 0) {
        size += got;
        if (size == room) {
            /* `room` is doubled within the call. When `realloc` fails the old block is still
               allocated, so it is freed here, and the NULL then ends the loop and is reported
               below. */
            unsigned char *grown = realloc(bytes, room *= 2);
            if (grown == NULL) free(bytes);
            bytes = grown;
        }
    }
    fclose(file);
    /* The file is closed first because Windows does not delete one that is open this way. Removing
       it keeps a later export to the same name from being credited with this document. */
    NATIVE_REMOVE(native);
    if (bytes == NULL) {
        fputs(" document unreadable", ioPlayer->transcript);
        ++ioPlayer->badDocuments;
        return;
    }
    size_t offset = 0;
    /* The masking works on the buffer itself, so the hex written below is the masked form. On
       failure `offset` goes into the transcript as the place of the trouble. */
    if (lmx_mask_identifiers(bytes, size, &offset) != 0) {
        /* The casts match `%lu`, as `size_t` is wider than `unsigned long` on 64-bit Windows. */
        fprintf(ioPlayer->transcript, " document malformed at %lu of %lu", (unsigned long)offset, (unsigned long)size);
        ++ioPlayer->badDocuments;
    } else {
        fprintf(ioPlayer->transcript, " document %lu ", (unsigned long)size);
        writeHex(ioPlayer->transcript, bytes, size);
        ++ioPlayer->documents;
    }
    free(bytes);
}

/* Makes each call with one pointer missing and writes a line for each. It advances the caller's
   call number itself, so numbering goes on without a gap after it. */
static void nullPointers(ComparePlayer *ioPlayer, const char *inLabel, lmx_exporter *e, unsigned *ioCall) {
    int out = 0;
    int32_t index = 0;
#define NULL_CALL(what, call)                                 \
    do {                                                      \
        answer(ioPlayer, inLabel, (*ioCall)++, what, (call)); \
        endLine(ioPlayer);                                    \
    } while (0)
    NULL_CALL("new, no out", lmx_exporter_new(NULL));
    NULL_CALL("is_empty, no exporter", lmx_exporter_is_empty(NULL, &out));
    NULL_CALL("is_empty, no out", lmx_exporter_is_empty(e, NULL));
    NULL_CALL("export, no exporter", lmx_exporter_export(NULL, u"x.lmx", &out));
    NULL_CALL("export, no out", lmx_exporter_export(e, u"x.lmx", NULL));
    NULL_CALL("add_heliodon, no exporter", lmx_exporter_add_heliodon(NULL, u"s", 0, 0, 0, &index));
    NULL_CALL("add_heliodon, no out", lmx_exporter_add_heliodon(e, u"s", 0, 0, 0, NULL));
    NULL_CALL("add_view, no exporter", lmx_exporter_add_view(NULL, u"v", 1, 1, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 1, &index));
    NULL_CALL("add_view, no out", lmx_exporter_add_view(e, u"v", 1, 1, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 1, NULL));
    NULL_CALL("add_material, no exporter", lmx_exporter_add_material(NULL, u"m", 0, 0, 0, 0, &index));
    NULL_CALL("add_material, no out", lmx_exporter_add_material(e, u"m", 0, 0, 0, 0, NULL));
    NULL_CALL("add_triangle, no exporter", lmx_exporter_add_triangle(NULL, 0, 0, 0, 1, 0, 0, 0, 1, 0, -1));
    NULL_CALL("begin_mesh, no exporter", lmx_exporter_begin_mesh(NULL));
    NULL_CALL("add_mesh_vertex, no exporter", lmx_exporter_add_mesh_vertex(NULL, 0, 0, 0));
    NULL_CALL("add_mesh_triangle, no exporter", lmx_exporter_add_mesh_triangle(NULL, 0, 1, 2, -1));
    NULL_CALL("end_mesh, no exporter", lmx_exporter_end_mesh(NULL));
    /* The batch calls and the sun setting at its time of day. */
    NULL_CALL("add_heliodon_at, no exporter", lmx_exporter_add_heliodon_at(NULL, u"s", 0, 0, 0, 6, 30, &index));
    NULL_CALL("add_heliodon_at, no out", lmx_exporter_add_heliodon_at(e, u"s", 0, 0, 0, 6, 30, NULL));
    /* The counts are 0 to go with the null arrays, so the missing exporter is what the call has to
       report. */
    NULL_CALL("add_mesh, no exporter", lmx_exporter_add_mesh(NULL, NULL, 0, NULL, 0, -1));
    NULL_CALL("add_triangles, no exporter", lmx_exporter_add_triangles(NULL, NULL, 0, -1));
    /* Elements. */
    NULL_CALL("begin_element, no exporter", lmx_exporter_begin_element(NULL, u"e", u"c"));
    NULL_CALL("end_element, no exporter", lmx_exporter_end_element(NULL));
#undef NULL_CALL
}

/* Plays the calls in order on one exporter, so each sees what the earlier ones collected. The list
   must end with a `kCallEnd` entry, the loop's one stop. `inRule` may be NULL. */
void lmx_compare_play(ComparePlayer *ioPlayer, const char *inLabel, const CompareCall *inCalls, const char *inRule) {
    unsigned call = 0;
    lmx_exporter *e = NULL;
    answer(ioPlayer, inLabel, call++, "new", lmx_exporter_new(&e));
    endLine(ioPlayer);
    /* The line for "new" is already written with its error, and there is no handle to play on. */
    if (e == NULL) return;
    for (const CompareCall *c = inCalls; c->kind != kCallEnd; ++c) {
        const double *d = c->d;
        /* Reset for each call, so a call that fails without writing its out value shows as "out
           -1" and not as the result of an earlier one. */
        int out = -1;
        int32_t index = -1;
        int status = 0;
        switch (c->kind) {
        case kCallIsEmpty:
            status = lmx_exporter_is_empty(e, &out);
            answer(ioPlayer, inLabel, call, "is_empty", status);
            fprintf(ioPlayer->transcript, " out %d", out);
            break;
        case kCallHeliodon:
            status = lmx_exporter_add_heliodon(e, c->text, d[0], d[1], d[2], &index);
            answer(ioPlayer, inLabel, call, "add_heliodon", status);
            fprintf(ioPlayer->transcript, " out %ld", (long)index);
            break;
        case kCallView:
            status = lmx_exporter_add_view(e, c->text, (int)c->n[0], (int)c->n[1], (int32_t)c->n[2], (int32_t)c->n[3],
                                           d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], d[8], &index);
            answer(ioPlayer, inLabel, call, "add_view", status);
            fprintf(ioPlayer->transcript, " out %ld", (long)index);
            break;
        case kCallMaterial:
            status = lmx_exporter_add_material(e, c->text, d[0], d[1], d[2], d[3], &index);
            answer(ioPlayer, inLabel, call, "add_material", status);
            fprintf(ioPlayer->transcript, " out %ld", (long)index);
            break;
        case kCallTriangle:
            status = lmx_exporter_add_triangle(e, d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], d[8], (int32_t)c->n[0]);
            answer(ioPlayer, inLabel, call, "add_triangle", status);
            break;
        case kCallBeginMesh:
            answer(ioPlayer, inLabel, call, "begin_mesh", lmx_exporter_begin_mesh(e));
            break;
        case kCallMeshVertex:
            answer(ioPlayer, inLabel, call, "add_mesh_vertex", lmx_exporter_add_mesh_vertex(e, d[0], d[1], d[2]));
            break;
        case kCallMeshTriangle:
            status = lmx_exporter_add_mesh_triangle(e, (uint32_t)c->n[0], (uint32_t)c->n[1], (uint32_t)c->n[2],
                                                    (int32_t)c->n[3]);
            answer(ioPlayer, inLabel, call, "add_mesh_triangle", status);
            break;
        case kCallEndMesh:
            answer(ioPlayer, inLabel, call, "end_mesh", lmx_exporter_end_mesh(e));
            break;
        case kCallExport: {
            char16_t path[kPathRoom];
            /* A NULL text is passed on as NULL to test that case; the path is then neither filled
               nor read, and no file is looked for. */
            if (c->text != NULL) pathOf(ioPlayer, c->text, 0, path);
            status = lmx_exporter_export(e, c->text != NULL ? path : NULL, &out);
            answer(ioPlayer, inLabel, call, "export", status);
            fprintf(ioPlayer->transcript, " out %d", out);
            if (c->text != NULL) document(ioPlayer, c->text);
            /* The rule is added to an export that is the last entry of its list. Looking at `c[1]`
               stays in the list because this entry is not the end. */
            if (inRule != NULL && c[1].kind == kCallEnd) fprintf(ioPlayer->transcript, " [file-system rule: %s]", inRule);
            break;
        }
        case kCallMakeFolder: {
            char16_t path[kPathRoom];
            pathOf(ioPlayer, c->text, 1, path);
            const NativePath native = nativePath(path);
            /* Not an ABI call, so it has no status and does not add to `calls`, though it does
               take a number. The line reads the same if the folder is there already. */
            NATIVE_MKDIR(native);
            fprintf(ioPlayer->transcript, "%s#%u make_folder", inLabel, call);
            break;
        }
        case kCallNullPointers:
            nullPointers(ioPlayer, inLabel, e, &call);
            /* Goes straight to the next entry: the lines are already ended and the number already
               advanced, so the common steps below would add an empty line and skip a number. */
            continue;
        /* The batch calls and the sun setting at its time of day. */
        case kCallMesh: {
            /* `n[0]` picks the batch and `n[1]` is the material index. */
            const CompareBatch *batch = &kCompareBatches[c->n[0]];
            status = lmx_exporter_add_mesh(e, batch->vertices, batch->vertexCount, batch->triangles, batch->triangleCount,
                                           (int32_t)c->n[1]);
            answer(ioPlayer, inLabel, call, "add_mesh", status);
            break;
        }
        case kCallTriangles: {
            const CompareBatch *batch = &kCompareBatches[c->n[0]];
            /* Here three vertices in a row make a triangle and the batch's index list is not used.
               The division drops a remainder: 7 vertices give 2 triangles. */
            status = lmx_exporter_add_triangles(e, batch->vertices, batch->vertexCount / 3, (int32_t)c->n[1]);
            answer(ioPlayer, inLabel, call, "add_triangles", status);
            break;
        }
        case kCallHeliodonAt:
            status = lmx_exporter_add_heliodon_at(e, c->text, d[0], d[1], d[2], (int32_t)c->n[0], (int32_t)c->n[1], &index);
            answer(ioPlayer, inLabel, call, "add_heliodon_at", status);
            fprintf(ioPlayer->transcript, " out %ld", (long)index);
            break;
        /* Elements. */
        case kCallBeginElement: {
            /* The entry packs two strings one after the other. For "Wall\0Door" the walk stops at
               the NUL and `category + 1` is "Door". A nonzero `n[0]` or `n[1]` sends NULL in place
               of the first or second, but the text itself must still be there for the walk. */
            const char16_t *category = c->text;
            while (*category != 0) ++category;
            status = lmx_exporter_begin_element(e, c->n[0] ? NULL : c->text, c->n[1] ? NULL : category + 1);
            answer(ioPlayer, inLabel, call, "begin_element", status);
            break;
        }
        case kCallEndElement:
            answer(ioPlayer, inLabel, call, "end_element", lmx_exporter_end_element(e));
            break;
        case kCallEnd:
            break;
        }
        endLine(ioPlayer);
        ++call;
    }
    /* The handle is released once, after the last call; the early return above had none to
       release. */
    lmx_exporter_free(e);
}
