/*
 * Comparing two platforms' transcripts line by line. Lines must be equal, except lines that both
 * carry the same "[file-system rule: ...]": those may differ, and each such difference is named.
 */
#ifndef LMX_COMPARE_TRANSCRIPT_COMPARE_H
#define LMX_COMPARE_TRANSCRIPT_COMPARE_H

#include <stdio.h>

/**
 * Compares the transcripts inA and inB (named inNameA and inNameB in the report), reporting on
 * inReport. Returns the number of differences no file-system rule allows (0: the two agree).
 */
unsigned long lmx_compare_transcripts(FILE *inA, const char *inNameA, FILE *inB, const char *inNameB, FILE *inReport);

#endif
