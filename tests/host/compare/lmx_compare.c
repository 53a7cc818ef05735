/*
 * lmx_compare play FOLDER TRANSCRIPT: plays the table of edge-value scripts and the seeded random
 * scripts on the exporter's C ABI, exporting into FOLDER (ASCII), and writes the transcript; exit
 * status 1 when a file an export wrote is no well-formed document.
 * lmx_compare compare A B: compares two transcripts (one per platform); exit status 1 on any
 * difference that no file-system rule allows.
 * The same program is built for Linux and Windows; one process plays every script.
 */
#include <stdio.h>
#include <string.h>

#include "ComparePlayer.h"
#include "CompareScript.h"
#include "TranscriptCompare.h"

static int play(const char *inFolder, const char *inTranscript) {
    FILE *transcript = fopen(inTranscript, "wb");
    if (transcript == NULL) {
        fprintf(stderr, "lmx_compare: cannot write %s\n", inTranscript);
        return 1;
    }
    ComparePlayer player;
    if (lmx_compare_player_init(&player, inFolder, transcript) != 0) {
        fprintf(stderr, "lmx_compare: the folder's name must be ASCII and short: %s\n", inFolder);
        fclose(transcript);
        return 1;
    }
    for (size_t i = 0; i < kCompareScriptCount; ++i)
        lmx_compare_play(&player, kCompareScripts[i].name, kCompareScripts[i].calls, kCompareScripts[i].fileSystemRule);
    static CompareCall calls[LMX_COMPARE_RANDOM_CALLS];
    for (unsigned i = 0; i < LMX_COMPARE_RANDOM_SCRIPTS; ++i) {
        char label[32];
        snprintf(label, sizeof label, "random-%u", i);
        lmx_compare_random_script(i, calls);
        lmx_compare_play(&player, label, calls, NULL);
    }
    const int written = ferror(transcript) == 0;
    if (fclose(transcript) != 0 || !written) {
        fprintf(stderr, "lmx_compare: cannot write %s\n", inTranscript);
        return 1;
    }
    printf("lmx_compare: %lu scripts, %lu calls, %lu documents\n",
           (unsigned long)(kCompareScriptCount + LMX_COMPARE_RANDOM_SCRIPTS), player.calls, player.documents);
    if (player.badDocuments != 0) {
        fprintf(stderr, "lmx_compare: %lu files written by an export are no well-formed document (see %s)\n",
                player.badDocuments, inTranscript);
        return 1;
    }
    return 0;
}

static int compare(const char *inA, const char *inB) {
    FILE *a = fopen(inA, "rb");
    FILE *b = fopen(inB, "rb");
    if (a == NULL || b == NULL) {
        fprintf(stderr, "lmx_compare: cannot read %s\n", a == NULL ? inA : inB);
        if (a != NULL) fclose(a);
        if (b != NULL) fclose(b);
        return 1;
    }
    const unsigned long differences = lmx_compare_transcripts(a, inA, b, inB, stdout);
    fclose(a);
    fclose(b);
    return differences == 0 ? 0 : 1;
}

int main(int argc, char **argv) {
    if (argc == 4 && strcmp(argv[1], "play") == 0) return play(argv[2], argv[3]);
    if (argc == 4 && strcmp(argv[1], "compare") == 0) return compare(argv[2], argv[3]);
    fprintf(stderr, "usage: lmx_compare play FOLDER TRANSCRIPT | lmx_compare compare A B\n");
    return 2;
}
