// Parts of a unit path (backslash-separated) as shown to the user.
#pragma once

#include "windows.h"

// The text after the last '.' of the whole path (the scan does not stop at a backslash).
// FALSE, writing nothing, when there is no '.' or no room.
BOOL GetFileExtension(const WCHAR* path, WCHAR* out, int count);

// The name between the last backslash and the last '.' after it; the whole name when it has no
// '.'. FALSE, writing nothing, when the path has no backslash or there is no room.
BOOL GetFileTitle(const WCHAR* path, WCHAR* out, int count);
