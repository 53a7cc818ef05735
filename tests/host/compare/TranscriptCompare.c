/* See TranscriptCompare.h. */
#include "TranscriptCompare.h"

#include <stdlib.h>
#include <string.h>

/* Reads both transcripts in step, one line from each per round, and sorts each pair into equal,
   tolerated or different. Equal pairs pass silently, tolerated ones are reported and counted
   apart, and only the rest add to the returned total. Two Line buffers are reused for the whole
   run, so pointers into a line, such as those from ruleOf, hold only until the next read. */
enum { kShown = 160, kMostReported = 20 };

static const char kRuleTag[] = " [file-system rule: ";

/* text stays NULL until a first character has been stored, so an empty line may come with no
   buffer at all; length leaves out the terminator. */
typedef struct {
    char *text;
    size_t length;
    size_t room;
} Line;

/** The next line without its end; 0 at the end of the file. Lines can be long: a document in hex. */
static int readLine(FILE *inFile, Line *ioLine) {
    ioLine->length = 0;
    int c;
    while ((c = fgetc(inFile)) != EOF && c != '\n') {
        /* The extra 1 keeps a place for the terminator: a buffer of 4096 grows once it holds 4095
           characters. */
        if (ioLine->length + 1 >= ioLine->room) {
            const size_t room = ioLine->room == 0 ? 4096 : 2 * ioLine->room;
            char *grown = realloc(ioLine->text, room);
            if (grown == NULL) return 0;
            ioLine->text = grown;
            ioLine->room = room;
        }
        ioLine->text[ioLine->length++] = (char)c;
    }
    /* A last line without a newline still counts, so "a\nb" gives two lines and "a\n" gives one. */
    if (c == EOF && ioLine->length == 0) return 0;
    if (ioLine->text != NULL) ioLine->text[ioLine->length] = '\0';
    return 1;
}

/** The file-system rule a line carries, from its tag up to the end; NULL without one. */
static const char *ruleOf(const Line *inLine) { return inLine->text != NULL ? strstr(inLine->text, kRuleTag) : NULL; }

static void show(FILE *inReport, const char *inName, const Line *inLine) {
    fprintf(inReport, "  %-8s %.*s%s\n", inName, kShown, inLine->text, inLine->length > kShown ? " ..." : "");
}

/** Where two documents' hex differ, as a byte offset into the document, when both lines hold one. */
static void showDocumentOffset(FILE *inReport, const Line *inA, const Line *inB) {
    const char *a = strstr(inA->text, " document "), *b = strstr(inB->text, " document ");
    if (a == NULL || b == NULL) return;
    /* The 10 is the length of " document ", so the search steps over the word after it to the
       space before the hex. */
    a = strchr(a + 10, ' ');
    b = strchr(b + 10, ' ');
    if (a == NULL || b == NULL) return;
    /* a and b point at the space before the hex digits. */
    size_t i = 1;
    while (a[i] != 0 && a[i] == b[i]) ++i;
    /* Two digits make a byte, so the start is moved back to the first digit of its pair: a
       difference at i = 6 gives start 5 and byte 2. */
    const size_t start = 1 + ((i - 1) & ~(size_t)1);
    fprintf(inReport, "  the documents part at byte %lu: %.32s / %.32s\n", (unsigned long)((i - 1) / 2), a + start,
            b + start);
}

unsigned long lmx_compare_transcripts(FILE *inA, const char *inNameA, FILE *inB, const char *inNameB, FILE *inReport) {
    Line a = {0}, b = {0};
    unsigned long lines = 0, documents = 0, tolerated = 0, differences = 0;
    for (;;) {
        const int haveA = readLine(inA, &a), haveB = readLine(inB, &b);
        if (!haveA || !haveB) {
            /* A transcript that ends early counts as one difference, however many lines the other
               still has. */
            if (haveA != haveB) {
                ++differences;
                fprintf(inReport, "compare: %s ends after %lu lines, the other goes on\n", haveA ? inNameB : inNameA, lines);
            }
            break;
        }
        ++lines;
        if (strstr(a.text != NULL ? a.text : "", " document ") != NULL) ++documents;
        /* The length test comes before memcmp because text may be NULL for an empty line. */
        if (a.length == b.length && (a.length == 0 || memcmp(a.text, b.text, a.length) == 0)) continue;
        const char *ruleA = ruleOf(&a), *ruleB = ruleOf(&b);
        /* The comparison runs to the end of the line, so two different rules do not excuse each
           other. */
        if (ruleA != NULL && ruleB != NULL && strcmp(ruleA, ruleB) == 0) {
            ++tolerated;
            const char *rule = ruleA + sizeof kRuleTag - 1;
            /* One character less than the rest of the line drops the closing bracket. */
            fprintf(inReport, "compare: tolerated (%.*s)\n", (int)strlen(rule) - 1, rule);
            show(inReport, inNameA, &a);
            show(inReport, inNameB, &b);
            continue;
        }
        /* Counting goes on past the limit: 25 differing lines show 20 and return 25. */
        if (++differences <= kMostReported) {
            fprintf(inReport, "compare: line %lu differs\n", lines);
            show(inReport, inNameA, &a);
            show(inReport, inNameB, &b);
            showDocumentOffset(inReport, &a, &b);
        }
    }
    fprintf(inReport, "compare: %lu lines (%lu documents): %lu differences, %lu tolerated by file-system rules\n", lines,
            documents, differences, tolerated);
    free(a.text);
    free(b.text);
    return differences;
}
