// TEQSysStrtok: a re-entrant strtok.
#include "TEQSystem.h"

#include <cstring>

// Re-entrant tokenizer: the scan state lives in *position, never in a static.
// The first call passes the text; later calls pass either the stored
// position or null (which also means the stored position). Delimiters in a
// row count as one, so empty tokens are never returned. The token is
// terminated in place.
char* TEQSysStrtok(char* text, const char* delimiters, char** position)
{
    char* scan = text ? text : (position ? *position : nullptr);
    if (!scan) return nullptr;
    if (!delimiters) delimiters = "";

    scan += std::strspn(scan, delimiters);
    if (!*scan) {
        if (position) *position = scan;
        return nullptr;
    }
    char* token = scan;
    char* end = token + std::strcspn(token, delimiters);
    if (*end) {
        *end = '\0';
        ++end;
    }
    if (position) *position = end;
    return token;
}
