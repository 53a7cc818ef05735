// The UTF-8 / UTF-16 cases with Python's "replace" results, shared by the conversion tests.
#pragma once

struct Utf8Case {
    const char* utf8;
    const char16_t* utf16;
};

struct Utf16Case {
    const char16_t* utf16;
    const char* utf8;
};

#include "Utf8ReplaceTable.inc"
