// bench-scan [FILES]: writes FILES small MP3s with ID3v2.3 tags (10,000 unless told) twice on a
// temporary data root: nested on the first USB drive (folders of artists and albums), and all in one
// folder on the second. It prints, for each drive, the media library's scan from its start to its end
// message (files/s), then the browse of the one big folder (ms), then TagLib reading the same files'
// tags (files/s) and the scan's rate over TagLib's. The root is removed at the end.
#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "base/AppConfig.h"
#include "gui/TexManagerGL.h"
#include "media/MediaMessages.h"
#include "media/PanelMediaLibrary.h"
#include "velmora/PlatformConfig.h"
#include "windebug.h"
#include "windows.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kTracksPerAlbum = 25;
constexpr int kAlbumsPerArtist = 8;

// The lParam of the scan's end message, or -1 while none has come. Scan resets it and NotifyProc
// sets it, called from Scan's own message loop.
LPARAM g_end = -1;
Clock::time_point g_endAt;

LRESULT CALLBACK NotifyProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // A message with lParam 0 does not end the scan and goes to the default handler.
    if (message == WM_MSG_MEDIA_BROWSING && lParam != 0) {
        g_end = lParam;
        g_endAt = Clock::now();
        return 0;
    }
    return DefWindowProc(hWnd, message, wParam, lParam);
}

double Ms(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Appends n in four bytes of seven bits each, high byte first, the top bit of each left clear, as
// ID3v2 wants for the tag size. 600 becomes 00 00 04 58, as 4 * 128 + 88 = 600.
void Put32Syncsafe(std::string& out, uint32_t n) {
    for (int shift : {21, 14, 7, 0})
        out += static_cast<char>((n >> shift) & 0x7F);
}

// Appends one text frame: a four-letter id, the size, two flag bytes, the encoding byte and the
// text. The size counts the encoding byte but not the ten bytes before it, so "Song 7" has size 7.
void PutFrame(std::string& out, const char* id, const std::string& text) {
    const uint32_t size = static_cast<uint32_t>(text.size() + 1);
    out.append(id, 4);
    // ID3v2.3 frame sizes are plain big-endian with eight bits to a byte, unlike the size of the
    // whole tag.
    for (int shift : {24, 16, 8, 0})
        out += static_cast<char>((size >> shift) & 0xFF);
    out.append(2, '\0');
    out += '\0'; // ISO-8859-1
    out += text;
}

// An ID3v2.3 tag (title, artist, album, track) with padding, then two silent MPEG-1 layer III frames.
std::string TaggedMp3(const std::string& title, const std::string& artist, const std::string& album,
                      int track) {
    std::string frames;
    PutFrame(frames, "TIT2", title);
    PutFrame(frames, "TPE1", artist);
    PutFrame(frames, "TALB", album);
    PutFrame(frames, "TRCK", std::to_string(track));
    // Padding belongs to the tag, so it is added before the size is taken.
    frames.append(256, '\0');
    // The length is given because the text holds zero bytes, at which a plain C string would stop.
    // With the four size bytes the tag header is ten bytes long.
    std::string file = std::string("ID3\x03\x00\x00", 6);
    Put32Syncsafe(file, static_cast<uint32_t>(frames.size()));
    file += frames;
    for (int i = 0; i < 2; ++i) {
        file += std::string("\xFF\xFB\x90\x64", 4);
        file.append(413, '\0');
    }
    return file;
}

// Makes the missing folders first. The unnamed stream closes the file at the end of its statement,
// so the bytes are written out when this returns.
void Write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<fs::path> WriteNested(const fs::path& drive, int files) {
    std::vector<fs::path> paths;
    for (int i = 0; i < files; ++i) {
        // File 230 is in album 230 / 25 = 9 of artist 9 / 8 = 1 and is named "5 Song 230.mp3",
        // with track number 6 in its tag. Albums and songs are numbered through the whole drive,
        // so no title comes twice.
        const int album = i / kTracksPerAlbum, artist = album / kAlbumsPerArtist;
        const std::string artistName = "Artist " + std::to_string(artist);
        const std::string albumName = "Album " + std::to_string(album);
        const std::string title = "Song " + std::to_string(i);
        paths.push_back(drive / artistName / albumName /
                        (std::to_string(i % kTracksPerAlbum) + " " + title + ".mp3"));
        Write(paths.back(), TaggedMp3(title, artistName, albumName, i % kTracksPerAlbum + 1));
    }
    return paths;
}

// File 41 is "Track 41.mp3" with track number 42; all files share one artist and one album.
std::vector<fs::path> WriteFlat(const fs::path& folder, int files) {
    std::vector<fs::path> paths;
    for (int i = 0; i < files; ++i) {
        const std::string title = "Track " + std::to_string(i);
        paths.push_back(folder / (title + ".mp3"));
        Write(paths.back(), TaggedMp3(title, "One Artist", "One Album", i + 1));
    }
    return paths;
}

// From the device's selection to the scan's end message; -1 when it did not end with 1.
double Scan(CPanelMediaLibrary& library, int device, int* rows) {
    // Must come before the device is selected: the value left by the scan before would end the
    // loop below at once.
    g_end = -1;
    const Clock::time_point start = Clock::now();
    library.SetSourceAvailable(device, 1);
    library.SelectMediaType(device);
    // The end message reaches NotifyProc only through this loop, so the thread that made the
    // window must run it. A quit message or an error gives -1 and leaves the row count as the
    // caller set it.
    while (g_end < 0) {
        MSG msg;
        if (GetMessage(&msg, nullptr, 0, 0) <= 0)
            return -1;
        DispatchMessage(&msg);
    }
    // Held until the return, so the list is counted under its lock. The time is not affected,
    // since NotifyProc noted the end already.
    auto lock = library.LockLists();
    *rows = library.GetTrackList().GetItemCount();
    return g_end == 1 ? Ms(start, g_endAt) : -1;
}

// TagLib reading each file's tag (no audio properties); the files whose title it found.
double TagLibRead(const std::vector<fs::path>& paths, int* found) {
    const Clock::time_point start = Clock::now();
    *found = 0;
    for (const fs::path& path : paths) {
        TagLib::FileRef file(path.c_str(), false);
        // Both title and artist must be there for a file to count; a file TagLib cannot open is
        // passed over and makes the count fall short.
        if (!file.isNull() && file.tag() && !file.tag()->title().isEmpty() && !file.tag()->artist().isEmpty())
            ++*found;
    }
    return Ms(start, Clock::now());
}

// A failed scan's -1 ms, or a time of 0, gives the rate 0 and not a negative or infinite one.
double Rate(int files, double ms) {
    return ms > 0 ? files * 1000.0 / ms : 0.0;
}

} // namespace

int main(int argc, char** argv) {
    const int files = argc > 1 ? std::atoi(argv[1]) : 10000;
    if (files <= 0) {
        std::fprintf(stderr, "usage: bench-scan [FILES]\n");
        return 2;
    }
    std::error_code ec;
    const fs::path root = fs::temp_directory_path() / ("velmora-bench-scan-" + std::to_string(getpid()));
    fs::create_directories(root);
    // The root and headless mode are set before the library and its window are made.
    velmora::Config().root = root.string();
    velmora::Config().headless = true;
    velmora::SetDebugToStderr(false);

    const Clock::time_point writeStart = Clock::now();
    // The paths are kept so that TagLib later reads the very files the library scanned.
    const std::vector<fs::path> nested = WriteNested(root / "USB Disk", files);
    const std::vector<fs::path> flat = WriteFlat(root / "USB Disk2" / "All", files);
    std::printf("files: %d nested on \\USB Disk\\, %d in \\USB Disk2\\All\\ (written in %.0f ms)\n", files,
                files, Ms(writeStart, Clock::now()));

    WNDCLASS wc{};
    wc.lpfnWndProc = NotifyProc;
    wc.lpszClassName = u"BENCH_SCAN_NOTIFY";
    RegisterClass(&wc);
    // Made on this thread, whose message loop in Scan then delivers the library's messages to
    // NotifyProc.
    HWND hWnd = CreateWindow(wc.lpszClassName, u"Player Video Window", 0, 0, 0, 10, 10, nullptr, nullptr,
                             nullptr, nullptr);
    int rc = 0;
    {
        // The inner block destroys the library before the window it notifies and the files it
        // scanned are removed.
        CAppConfig config;
        config.GetData().idMediaCategory = 1;
        config.GetData().idMediaLibraryType = 0;
        CTexManagerGL tex(nullptr, &config);
        CPanelMediaLibrary library;
        library.Initialize(0x20001, nullptr, &tex, nullptr, hWnd, nullptr, nullptr, nullptr, 0);
        library.SetNotifyWindow(hWnd);

        int nestedRows = 0, flatRows = 0, nestedFound = 0, flatFound = 0;
        // Device 8 holds the nested files and device 14 the single folder.
        const double nestedMs = Scan(library, 8, &nestedRows);
        const double flatMs = Scan(library, 14, &flatRows);
        const Clock::time_point browseStart = Clock::now();
        // Timed as a plain call with no message loop; the rows are counted as soon as it returns,
        // so they must be in the list by then.
        library.BrowseFolder(u"\\USB Disk2\\All\\");
        const double browseMs = Ms(browseStart, Clock::now());
        const int browseRows = library.GetFolderList().GetItemCount();
        const double nestedTagMs = TagLibRead(nested, &nestedFound);
        const double flatTagMs = TagLibRead(flat, &flatFound);

        std::printf(
            "scan, nested:       %8.1f ms  %9.0f files/s  (%d rows; its two pauses of 100 ms included)\n",
            nestedMs, Rate(files, nestedMs), nestedRows);
        std::printf("scan, one folder:   %8.1f ms  %9.0f files/s  (%d rows)\n", flatMs, Rate(files, flatMs),
                    flatRows);
        std::printf("browse, one folder: %8.1f ms  (%d rows)\n", browseMs, browseRows);
        std::printf("TagLib, nested:     %8.1f ms  %9.0f files/s  (%d tags read)\n", nestedTagMs,
                    Rate(files, nestedTagMs), nestedFound);
        std::printf("TagLib, one folder: %8.1f ms  %9.0f files/s  (%d tags read)\n", flatTagMs,
                    Rate(files, flatTagMs), flatFound);
        // Both sides read the same number of files, so the ratio of the rates is TagLib's time
        // over the scan's: 800 ms against 400 ms gives 2.00.
        std::printf("scan / TagLib: nested %.2f, one folder %.2f (goal: 1.0 or more)\n",
                    nestedMs > 0 ? nestedTagMs / nestedMs : 0.0, flatMs > 0 ? flatTagMs / flatMs : 0.0);
        // The exit code tells whether the work was complete, not whether the goal was met: each
        // list must have a row for each file, TagLib must have read each tag, and both scans must
        // have ended with 1.
        if (nestedRows != files || flatRows != files || browseRows != files || nestedFound != files ||
            flatFound != files || nestedMs < 0 || flatMs < 0)
            rc = 1;
    }
    DestroyWindow(hWnd);
    fs::remove_all(root, ec);
    return rc;
}
