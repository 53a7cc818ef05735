/* package_c_host OUT.lmx: one triangle through the installed C ABI, written to OUT.lmx. */
#include <lmxexporter.h>

#include <stdio.h>
#include <string.h>

/* Writes one triangle through the exporter's C functions, then opens the result with plain stdio
   and checks its first four bytes. Exit code 2 means unusable arguments, 1 a failed export or
   check, 0 success. */
int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: package_c_host OUT.lmx\n");
        return 2;
    }
    /* The path is ASCII here: widen it byte by byte. */
    char16_t path[1024];
    size_t length = strlen(argv[1]);
    if (length >= sizeof path / sizeof path[0]) return 2;
    /* Running to i <= length copies the terminator too; a path of at most 1023 characters leaves
       room for it. The unsigned char cast keeps bytes above 127 from being sign-extended. */
    for (size_t i = 0; i <= length; ++i) path[i] = (char16_t)(unsigned char)argv[1][i];

    lmx_exporter* e = NULL;
    int32_t material = -1;
    int written = 0;
    /* || stops at the first failure and fixes the order, so material is filled in before the
       triangle uses it. */
    if (lmx_exporter_new(&e) != 0 ||
        lmx_exporter_add_material(e, u"Stone", 0.5, 0.5, 0.5, 0.0, &material) != 0 ||
        lmx_exporter_add_triangle(e, 0, 0, 0, 1, 0, 0, 0, 1, 0, material) != 0 ||
        lmx_exporter_export(e, path, &written) != 0 || written != 1) {
        fprintf(stderr, "package_c_host: %s\n", lmx_last_error());
        lmx_exporter_free(e);
        return 1;
    }
    lmx_exporter_free(e);

    char magic[4] = {0};
    FILE* file = fopen(argv[1], "rb");
    if (file == NULL || fread(magic, 1, sizeof magic, file) != sizeof magic || memcmp(magic, "LMXD", 4) != 0) {
        fprintf(stderr, "package_c_host: %s is no document\n", argv[1]);
        if (file != NULL) fclose(file);
        return 1;
    }
    fclose(file);
    printf("package_c_host: wrote %s\n", argv[1]);
    return 0;
}
