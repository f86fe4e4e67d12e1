// The command-line program's status hook: it prints the start of every pass.
#include <cstdio>

#include "tmk.h"

int ShowStatus(const char* text, int itemId) {
    if (itemId == tmk::kStatusPass)
        printf("\nStarting pass number %s\n", text);
    else if (itemId < tmk::kStatusPass || itemId > tmk::kStatusChecksum)
        printf("%s", text);
    return 0;
}
