/*
 * Tables of paths are run through GetFileExtension and GetFileTitle, which share one signature:
 * path in, buffer and its size out. CallWithMarkedOutput fills the buffer with a marker before
 * each call and returns the result along with the text, so a row can tell a refusal that wrote
 * nothing from a success that wrote an empty string. The extension is what follows the last dot of
 * the whole path; the title lies between the last backslash and the last dot after it.
 */
#include <gtest/gtest.h>

#include <string>

#include "shell/FilePathText.h"

namespace {

struct Result {
    BOOL ok;
    std::u16string text; // "<untouched>" when nothing was written
};

// The buffer holds 32 characters whatever count says; count is only what the function is told, so
// small or negative values can be tried.
Result CallWithMarkedOutput(BOOL (*fn)(const WCHAR*, WCHAR*, int), const char16_t* path, int count = 32) {
    WCHAR out[32];
    std::u16string marker = u"<untouched>";
    std::copy(marker.begin(), marker.end(), out);
    out[marker.size()] = 0;
    BOOL ok = fn(path, out, count);
    return {ok, std::u16string(out)};
}

} // namespace

TEST(FilePathText, Extension) {
    // The count includes the terminating zero: with 3, "flac" is cut to "fl", with 1 only the
    // empty string fits, and both still return TRUE. A count of 0 has no room even for the zero
    // and is refused.
    struct Case {
        const char16_t* path;
        int count;
        BOOL ok;
        const char16_t* want;
    } cases[] = {
        {u"\\USB Disk\\song.mp3", 32, TRUE, u"mp3"},
        {u"\\a.b\\c", 32, TRUE, u"b\\c"}, // the scan does not stop at a backslash
        {u"\\Music\\x.tar.gz", 32, TRUE, u"gz"},
        {u"name.", 32, TRUE, u""},
        {u"\\USB Disk\\song.flac", 3, TRUE, u"fl"},
        {u"\\USB Disk\\song.flac", 1, TRUE, u""},
        {u"\\USB Disk\\song", 32, FALSE, u"<untouched>"},
        {u"", 32, FALSE, u"<untouched>"},
        {nullptr, 32, FALSE, u"<untouched>"},
        {u"a.mp3", 0, FALSE, u"<untouched>"},
    };
    for (const Case& c : cases) {
        Result r = CallWithMarkedOutput(GetFileExtension, c.path, c.count);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.text, c.want);
    }
}

// A title needs a backslash: "song.mp3" alone is refused, though it has a name and an extension. A
// path ending in a backslash succeeds with an empty title.
TEST(FilePathText, Title) {
    struct Case {
        const char16_t* path;
        int count;
        BOOL ok;
        const char16_t* want;
    } cases[] = {
        {u"\\USB Disk\\song.mp3", 32, TRUE, u"song"},
        {u"\\Music\\live.at.home.mp3", 32, TRUE, u"live.at.home"},
        {u"\\a.b\\readme", 32, TRUE, u"readme"}, // no '.' in the name: the whole name
        {u"\\Music\\", 32, TRUE, u""},
        {u"\\USB Disk\\song.mp3", 3, TRUE, u"so"},
        {u"song.mp3", 32, FALSE, u"<untouched>"},
        {u"", 32, FALSE, u"<untouched>"},
        {nullptr, 32, FALSE, u"<untouched>"},
        {u"\\a.mp3", -1, FALSE, u"<untouched>"},
    };
    for (const Case& c : cases) {
        Result r = CallWithMarkedOutput(GetFileTitle, c.path, c.count);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.text, c.want);
    }
}
