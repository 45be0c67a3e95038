// Which files the media lists take: the extension after the last '.' of a name (at most its first 15
// characters), compared without regard to case.
#pragma once

#include "windows.h"

class CMediaFileType {
public:
    // The ids of the lists' rows.
    enum RowId { ROW_FOLDER = 0, ROW_AUDIO = 1, ROW_VIDEO = 2 };

    static BOOL IsAudioFile(const WCHAR* name);
    static BOOL IsVideoFile(const WCHAR* name);
    // bmp, gif, jpg, png: the pictures the picture browser lists ("jpeg" and "tif" are not).
    static BOOL IsPictureFile(const WCHAR* name);
    // ROW_AUDIO or ROW_VIDEO for a file the category lists (1 audio, 2 video, 4 both, video first),
    // else -1.
    static int RowOf(const WCHAR* name, int category);
};
