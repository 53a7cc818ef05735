/*
 * Masking a document's identifiers, which are random per document, so that two documents of the
 * same scene compare byte for byte: walks the file layout (docs/lmx-file-format.md) and replaces
 * each identifier, wherever it occurs, by the number of its first occurrence (1, 2, ...) in its
 * first word, so that references keep naming the same objects.
 */
#ifndef LMX_COMPARE_DOCUMENT_MASK_H
#define LMX_COMPARE_DOCUMENT_MASK_H

#include <stddef.h>

/**
 * Masks the identifiers of the document in ioBytes in place. Returns 0, or -1 when the bytes are
 * not a document of the layout (*outOffset is then where the walk stopped).
 */
int lmx_mask_identifiers(unsigned char *ioBytes, size_t inSize, size_t *outOffset);

#endif
