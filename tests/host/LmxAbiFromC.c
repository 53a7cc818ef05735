/* The ABI's header compiles as C, and its functions are callable from C. */
#include "lmxexporter.h"

#include <stddef.h>

/* Calls the exporter from C in a fixed order and returns 0, or the number of the first step that
   failed, so the caller can tell which one it was. Later steps use the exporter and material made
   by the first ones. */
int lmx_test_from_c(void);

int lmx_test_from_c(void) {
    lmx_exporter *e = NULL;
    int empty = -1;
    int32_t index = -1;
    uint64_t bytes = 0;
    if (lmx_exporter_new(&e) != LMX_STATUS_OK || e == NULL) return 1;
    if (lmx_exporter_add_material(e, u"Stein", 0.5, 0.5, 0.5, 0.0, &index) != 0 || index != 0) return 2;
    if (lmx_exporter_add_triangle(e, 0, 0, 0, 1, 0, 0, 0, 1, 0, index) != 0) return 3;
    if (lmx_exporter_is_empty(e, &empty) != 0 || empty != 0) return 4;
    if (lmx_exporter_is_empty(NULL, &empty) != LMX_STATUS_NULL_ARGUMENT || lmx_last_error()[0] == '\0') return 5;
    if (lmx_exporter_memory(e, &bytes) != LMX_STATUS_OK || bytes == 0) return 6;
    {
        const double vertices[] = {0, 0, 1, 1, 0, 1, 0, 1, 1};
        const uint32_t triangles[] = {0, 1, 2};
        if (lmx_exporter_add_mesh(e, vertices, 3, triangles, 1, index) != 0) return 7;
        if (lmx_exporter_add_triangles(e, vertices, 1, -1) != 0) return 8;
        if (lmx_exporter_add_triangles(e, NULL, 1, -1) != LMX_STATUS_INVALID_ARGUMENT) return 9;
    }
    /* Index 0 is expected although a material already has index 0, so heliodons are numbered
       separately. */
    if (lmx_exporter_add_heliodon_at(e, u"Morgen", 0.8, 0.1, 1.0, 7, 30, &index) != 0 || index != 0) return 10;
    if (lmx_last_error_path()[0] != '\0' || lmx_last_error_reason()[0] != '\0') return 11;
    lmx_exporter_free(e);
    /* Freeing NULL must be harmless. */
    lmx_exporter_free(NULL);
    return 0;
}
