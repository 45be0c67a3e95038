/*
 * Formats one line into a 512-byte stack buffer, cutting it at 511 characters, and sends it to the
 * debug output.
 */
#include "bluetooth/BtAudioPrint.h"

#include <cstdarg>
#include <cstdio>

#include "windebug.h"

void BtAudioPrint(const char* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    OutputDebugStringA(line);
}
