// The multimedia test's elapsed-time label.
#pragma once

#include <string>

#include "windows.h"

// Seconds from start to now, counted over the date as well, so a test that runs across midnight keeps
// counting; 0 when the clock was set back before the start.
int MediaTestElapsedSeconds(const SYSTEMTIME& start, const SYSTEMTIME& now);
// "HH:MM:SS"; the hours go on past 99.
std::u16string MediaTestElapsedText(int seconds);
