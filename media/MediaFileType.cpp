/*
 * Sorts files into audio, video and picture by extension alone, ignoring case; the file itself is
 * not opened.
 */
#include "MediaFileType.h"

namespace {

constexpr int kExtensionChars = 15;

const WCHAR* const kAudio[] = {u"wav", u"mp3", u"m4a", u"wma", u"ape", u"fla", u"flac", u"ogg"};
const WCHAR* const kVideo[] = {u"avi", u"mpg",  u"mpeg", u"vob", u"ts",  u"tp",  u"ogm", u"mkv",
                               u"rm",  u"rmvb", u"mp4",  u"m4v", u"mov", u"3gp", u"asf", u"wmv"};
const WCHAR* const kPicture[] = {u"bmp", u"gif", u"jpg", u"png"};

// Only the text after the last dot counts: "a.mp3.txt" is tested as "txt". No dot, or nothing
// after it, is no match.
template <size_t N> BOOL HasExtension(const WCHAR* name, const WCHAR* const (&table)[N]) {
    const WCHAR* dot = name ? wcsrchr(name, u'.') : nullptr;
    if (!dot || !dot[1])
        return FALSE;
    WCHAR extension[kExtensionChars + 1] = {};
    // Copying at most 15 of 16 zeroed units keeps the terminator. A cut extension cannot match, as
    // the longest known one has 4 characters.
    wcsncpy(extension, dot + 1, kExtensionChars);
    for (const WCHAR* known : table)
        if (_wcsicmp(extension, known) == 0)
            return TRUE;
    return FALSE;
}

} // namespace

BOOL CMediaFileType::IsAudioFile(const WCHAR* name) {
    return HasExtension(name, kAudio);
}

BOOL CMediaFileType::IsVideoFile(const WCHAR* name) {
    return HasExtension(name, kVideo);
}

BOOL CMediaFileType::IsPictureFile(const WCHAR* name) {
    return HasExtension(name, kPicture);
}

// Category 1 admits audio, 2 video and 4 both; other categories and pictures give -1.
int CMediaFileType::RowOf(const WCHAR* name, int category) {
    const BOOL bVideo = (category == 2 || category == 4) && IsVideoFile(name);
    if (bVideo)
        return ROW_VIDEO;
    if ((category == 1 || category == 4) && IsAudioFile(name))
        return ROW_AUDIO;
    return -1;
}
