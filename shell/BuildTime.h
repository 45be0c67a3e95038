// When this program was built, from the compiler's date and time texts.
#pragma once

#include "windows.h"

// The build's date and time; a field whose text does not parse is left as it was.
void GetBuildTime(int* year, int* month, int* day, int* hour, int* minute, int* second);
// The same from texts of the compiler's forms "Mar 20 2019" and "21:42:00". The month name is
// matched by its first three letters, case-sensitively; an unknown name leaves the month unchanged.
void ParseBuildTime(const char* date, const char* time, int* year, int* month, int* day, int* hour,
                    int* minute, int* second);
