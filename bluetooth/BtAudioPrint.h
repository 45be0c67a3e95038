// The audio path's 8-bit console lines (the players' and the wave devices').
#pragma once

// printf-style; the text goes out as it stands.
void BtAudioPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
