/*
 * Plays call scripts on the exporter's C ABI and writes what each call answered, one line per call,
 * to a transcript that the other platform's transcript must equal: the status, the out value, the
 * failure's text (the output folder's name masked) and, for an export, the document's bytes with
 * its identifiers masked, or that no file is there.
 */
#ifndef LMX_COMPARE_PLAYER_H
#define LMX_COMPARE_PLAYER_H

#include <stdio.h>
#include <uchar.h>

#include "CompareScript.h"

typedef struct {
    FILE *transcript;
    /* The output folder, as UTF-16 for the calls and as the failure texts spell it. */
    char16_t folder[512];
    char folderText[512];
    unsigned long calls;
    unsigned long documents;
    /* Files an export wrote that are no document of the layout, or could not be read back. */
    unsigned long badDocuments;
} ComparePlayer;

/** Prepares inPlayer for the output folder inFolder (ASCII); 0, or -1 when the name is not ASCII or too long. */
int lmx_compare_player_init(ComparePlayer *outPlayer, const char *inFolder, FILE *inTranscript);

/** Plays the calls up to their kCallEnd on a new exporter, labelled inLabel; inRule as in CompareScript. */
void lmx_compare_play(ComparePlayer *ioPlayer, const char *inLabel, const CompareCall *inCalls, const char *inRule);

#endif
