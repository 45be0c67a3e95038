// The media engine over the test-media corpus: for every file the media info and the player do what
// the manifest says (streams, sizes, tags read as the shell reads them, the file's own tone in the WAV
// sink, its first colour in the video overlay), and every damaged file ends in a failure or plays,
// never a hang.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include <glib.h>

#include "ByteFile.h"
#include "CorpusManifest.h"
#include "csrmedia.h"
#include "fixtures/PumpUntil.h"
#include "KernelTestSupport.h"
#include "MediaCorpus.h"
#include "MediaEventWindow.h"
#include "MediaInfoReader.h"
#include "OverlayCompositor.h"
#include "WavSamples.h"
#include "windows.h"
#include "winstring.h"

namespace {

using mediacorpus::CorpusEntry;
using mediacorpus::CorpusManifest;
using mediacorpus::MediaCorpus;

// Both options on, for a corpus written by this process. BasePaths and TheSameBytesOnEveryRun take
// the defaults instead.
const mediacorpus::CorpusPlan::Options kWhole{true, true};

// The corpus of this test run: the one the CTest fixture wrote, else one written for this process.
class Corpus {
public:
    // Built at the first call, so registering the tests, which goes through BasePaths, does not
    // write a corpus. Destroyed at program exit.
    static Corpus& Instance() {
        static Corpus corpus;
        return corpus;
    }
    const std::string& Folder() const { return m_folder; }
    const std::vector<CorpusEntry>& Entries() const { return m_entries; }
    // The pointer leads into m_entries, which does not change after construction, so it stays good
    // for the rest of the run.
    const CorpusEntry* Find(const std::string& path) const {
        auto it = std::find_if(m_entries.begin(), m_entries.end(),
                               [&](const CorpusEntry& e) { return e.path == path; });
        return it == m_entries.end() ? nullptr : &*it;
    }

private:
    Corpus() {
        // A readable manifest means the corpus is already there and is used in place. Otherwise
        // one is written to a temporary folder, and m_own marks it for removal; the fixture's
        // folder must survive this process.
        if (auto entries = CorpusManifest::Read(VELMORA_MEDIA_CORPUS)) {
            m_folder = VELMORA_MEDIA_CORPUS, m_entries = std::move(*entries);
            return;
        }
        std::string pattern = (std::filesystem::temp_directory_path() / "velmora-corpus-XXXXXX").string();
        m_folder = mkdtemp(pattern.data());
        m_own = true;
        m_entries = MediaCorpus::Write(m_folder, kWhole);
    }
    ~Corpus() {
        std::error_code ec;
        if (m_own)
            std::filesystem::remove_all(m_folder, ec);
    }

    std::string m_folder;
    std::vector<CorpusEntry> m_entries;
    bool m_own = false;
};

int Count(DWORD id) {
    return CountMediaEvents(id);
}

std::u16string Wide(const std::string& utf8) {
    return velmora::Utf8ToUtf16(utf8);
}

// A text left empty in the manifest means the file has no such tag, which is compared as "(none)".
std::u16string Expected(const std::string& utf8) {
    return utf8.empty() ? u"(none)" : Wide(utf8);
}

// Compares the three low bytes one by one and allows each to be off by 48, since encoding and
// colour conversion shift values. 0xFF0000 and 0xE01010 differ by 31, 16 and 16 and count as near.
// The top byte is ignored.
bool Near(uint32_t a, uint32_t b) {
    for (int shift : {0, 8, 16}) {
        if (std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) > 48)
            return false;
    }
    return true;
}

// Gives each test its own data root, a WAV file there as the audio sink, and a window that
// receives the player's events and marks where video appears. CheckInfo and CheckPlayer both stage
// the file themselves and return whether it was accepted; wrong details are reported as failures
// on the way and do not change that result.
class MediaCorpusTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_sink = m_root.Path() + "/played.wav";
        setenv("VELMORA_AUDIO_SINK", m_sink.c_str(), 1);
        // Where the shell shows a video: its picture lies in this window.
        m_hWnd = OpenMediaEvents(u"MEDIA_CORPUS_TEST", WS_POPUP | WS_VISIBLE, RECT{125, 10, 675, 340});
        ASSERT_NE(m_hWnd, nullptr);
    }
    void TearDown() override {
        CloseMediaEvents(m_hWnd, u"MEDIA_CORPUS_TEST");
        unsetenv("VELMORA_AUDIO_SINK");
    }
    // The file copied into the data root (no link leads out of it); its unit path.
    std::u16string Stage(const std::string& path) {
        // Copies "video/x.mkv" to the same place below the root and returns "\video\x.mkv".
        // Overwriting is allowed because CheckInfo and CheckPlayer stage the same file one after
        // the other.
        std::filesystem::path to = std::filesystem::path(m_root.Path()) / path;
        std::error_code ec;
        std::filesystem::create_directories(to.parent_path(), ec);
        std::filesystem::copy_file(std::filesystem::path(Corpus::Instance().Folder()) / path, to,
                                   std::filesystem::copy_options::overwrite_existing, ec);
        EXPECT_FALSE(ec) << path << ": " << ec.message();
        std::string unit = "\\" + path;
        std::replace(unit.begin(), unit.end(), '/', '\\');
        return Wide(unit);
    }

    // The media info as the shell asks for it; false when it is refused.
    bool CheckInfo(const CorpusEntry& e) {
        MediaInfoReader info(g_engine);
        std::u16string path = Stage(e.path);
        HRESULT hr = info.Read(path.c_str());
        // For a file not expected to play, the details are not compared. It counts as accepted
        // when the read succeeds and finds an audio or a video stream.
        if (!e.Plays())
            return SUCCEEDED(hr) && (info.Has(MEDIA_STREAM_AUDIO) || info.Has(MEDIA_STREAM_VIDEO));
        EXPECT_EQ(hr, S_OK);
        if (FAILED(hr))
            return false;
        DWORD duration = info.Number(MEDIA_STREAM_FILE, u"duration");
        // The tolerance is 5 percent but at least 150 ms: 150 ms for files up to 3 seconds, 6000
        // ms for one of 120000 ms.
        EXPECT_NEAR(static_cast<double>(duration), e.ms, std::max(150.0, e.ms * 0.05));
        EXPECT_EQ(info.Has(MEDIA_STREAM_AUDIO), !e.tones.empty());
        EXPECT_EQ(info.Has(MEDIA_STREAM_VIDEO), e.kind == "video");
        if (e.kind == "video") {
            EXPECT_EQ(info.Number(MEDIA_STREAM_VIDEO, u"width"), static_cast<DWORD>(e.width));
            EXPECT_EQ(info.Number(MEDIA_STREAM_VIDEO, u"height"), static_cast<DWORD>(e.height));
            // A file the engine plays and the shell refuses: only for its lines.
            if (e.shell == "refused") {
                EXPECT_GT(info.Number(MEDIA_STREAM_VIDEO, u"height"), 1080u);
            }
        }
        EXPECT_EQ(info.Text(MEDIA_STREAM_TAG, u"title"), Expected(e.title));
        EXPECT_EQ(info.Text(MEDIA_STREAM_TAG, u"artist"), Expected(e.artist));
        EXPECT_EQ(info.Text(MEDIA_STREAM_TAG, u"album"), Expected(e.album))
            << "a trailer's album is never merged";
        std::vector<uint8_t> image, preview;
        bool hasImage = info.Field(MEDIA_STREAM_TAG, u"image", &image);
        // The cover has to arrive under "image"; a file that offers it as "preview-image" fails
        // here.
        EXPECT_FALSE(info.Field(MEDIA_STREAM_TAG, u"preview-image", &preview));
        if (e.image == "png") {
            // Bytes 1 to 3 of a PNG file spell its name; the size is checked first so that the
            // indexing stays in bounds.
            EXPECT_TRUE(hasImage && image.size() > 8 && image[1] == 'P' && image[2] == 'N' &&
                        image[3] == 'G');
        } else if (e.image == "undecodable") {
            // FF D8 is how a JPEG begins. The bytes must come through although the picture cannot
            // be decoded.
            EXPECT_TRUE(hasImage && image.size() > 2 && image[0] == 0xFF && image[1] == 0xD8)
                << "served as it is: the shell's decoder finds it bad";
        } else {
            EXPECT_FALSE(hasImage);
        }
        if (e.title.empty() && e.artist.empty() && e.album.empty() && e.image == "none") {
            EXPECT_FALSE(info.Has(MEDIA_STREAM_TAG)) << "no tag stream at all";
        }
        return true;
    }

    // The player as the shell drives it; false when it is refused. Plays to the end (from 1.5 s before
    // it, for a long file) into the WAV sink.
    bool CheckPlayer(const CorpusEntry& e) {
        IMediaPlayer* player = nullptr;
        EXPECT_EQ(g_engine->CreatePlayer(&player), S_OK);
        IMediaVideo* video = nullptr;
        IMediaEventNotify* notify = nullptr;
        EXPECT_EQ(player->QueryInterface(IID_IMediaVideo, reinterpret_cast<void**>(&video)), S_OK);
        EXPECT_EQ(player->QueryInterface(IID_IMediaEventNotify, reinterpret_cast<void**>(&notify)), S_OK);
        // Window and visibility are set before Open, because the first frame is expected as soon
        // as the file is open.
        video->SetVideoWindow(m_hWnd);
        video->Show(1);
        std::u16string path = Stage(e.path);
        bool played = SUCCEEDED(player->Open(path.c_str()));
        if (played) {
            // Reached only after a successful Open; a refused file produces no wait for events.
            notify->SetNotifyWindow(m_hWnd, kMediaEventMessage, 0);
            // Checked before Play, while the picture is still the first frame. Once playing, a
            // later colour could be on show.
            if (e.Plays() && e.kind == "video")
                CheckFirstColour(e);
            // A file of 120000 ms starts at 118500, so that the end is reached soon. Files up to
            // 3000 ms play in full.
            if (e.ms > 3000) {
                EXPECT_EQ(player->SetPosition(e.ms - 1500), S_OK);
            }
            // Waits for either ending, so a damaged file that reports an error does not use up the
            // wait. It counts as played only without an error event.
            played = SUCCEEDED(player->Play()) &&
                     PumpUntil([] { return Count(CM_EVENT_COMPLETE) > 0 || Count(CM_EVENT_ERROR) > 0; }) &&
                     Count(CM_EVENT_ERROR) == 0;
            EXPECT_TRUE(Count(CM_EVENT_COMPLETE) > 0 || Count(CM_EVENT_ERROR) > 0) << "it ended";
        }
        // All three interfaces are released before returning, so the caller reads the sink file
        // after the player has been let go.
        notify->Release();
        video->Release();
        player->Release();
        return played;
    }

    void CheckFirstColour(const CorpusEntry& e) {
        auto& compositor = velmora::OverlayCompositor::Instance();
        uint32_t centre = 0;
        // 0 stands for no picture yet. The picture is recognised by its place, the fixture
        // window's rectangle of 550 x 330. Its middle is row 165, column 275, so the index is 165
        // * 550 + 275 = 91025.
        bool shown = PumpUntil([&] {
            for (const auto& p : compositor.Snapshot()) {
                if (p.dst.left == 125 && p.dst.top == 10 && p.dst.right == 675 && p.dst.bottom == 340)
                    centre = p.pixels[165 * 550 + 275];
            }
            return centre != 0;
        });
        EXPECT_TRUE(shown);
        EXPECT_TRUE(Near(centre, e.colours[0]))
            << std::hex << "shown " << centre << ", written " << e.colours[0];
    }

    // The trailer the shell reads with its own code pages holds the manifest's texts.
    static void CheckTrailer(const CorpusEntry& e) {
        // Reads the corpus file itself, not a staged copy. The trailer is the ID3v1 tag: the last
        // 128 bytes, beginning with "TAG", with title, artist and album at 3, 33 and 63, each 30
        // bytes long.
        std::vector<uint8_t> bytes = mediacorpus::ByteFile::Read(Corpus::Instance().Folder() + "/" + e.path);
        ASSERT_GE(bytes.size(), 128u);
        const uint8_t* tag = bytes.data() + bytes.size() - 128;
        ASSERT_EQ(std::string(tag, tag + 3), "TAG");
        const char* codepage = e.trailer == "cp1251" ? "CP1251" : e.trailer == "gb2312" ? "GB2312" : "ASCII";
        const std::pair<size_t, const std::string*> fields[] = {
            {3, &e.trailerTitle}, {33, &e.trailerArtist}, {63, &e.trailerAlbum}};
        for (const auto& [at, expected] : fields) {
            std::string raw(reinterpret_cast<const char*>(tag + at), 30);
            // A short text ends at its first NUL; one that fills the field has no terminator and
            // keeps all 30 bytes.
            raw.resize(raw.find('\0') == std::string::npos ? 30 : raw.find('\0'));
            // g_convert returns null when the bytes are not valid in the code page. The message
            // put in its place then fails the comparison and names the code page.
            gchar* text = g_convert(raw.data(), static_cast<gssize>(raw.size()), "UTF-8", codepage, nullptr,
                                    nullptr, nullptr);
            EXPECT_EQ(text ? std::string(text) : std::string("(not in ") + codepage + ")", *expected);
            g_free(text);
        }
    }

    // Needs a finished CheckPlayer, which fills the sink, and an entry with at least one tone.
    void CheckTone(const CorpusEntry& e) {
        double hz = ToneHz(ReadWavSamples(m_sink));
        EXPECT_NEAR(hz, e.tones[0], 10.0) << "the file's own tone (of its first track)";
    }

    velmora::test::TempRoot m_root;
    std::string m_sink;
    HWND m_hWnd = nullptr;
};

class MediaCorpusFileTest : public MediaCorpusTest, public ::testing::WithParamInterface<std::string> {};

// GoogleTest asks for these while it registers the tests, so they come from the plan and not from
// a written corpus. The test then looks each path up in the manifest.
std::vector<std::string> BasePaths() {
    std::vector<std::string> paths;
    for (const CorpusEntry& e : MediaCorpus::Plan())
        paths.push_back(e.path);
    return paths;
}

// GoogleTest accepts letters, digits and underscores in a test name: "video/two-tracks.mkv"
// becomes "video_two_tracks_mkv". Names must be unique, so two paths that differ just in
// punctuation would clash.
std::string TestName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = info.param;
    for (char& c : name)
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

} // namespace

TEST_P(MediaCorpusFileTest, InfoAndPlayerDoWhatTheManifestSays) {
    const CorpusEntry* e = Corpus::Instance().Find(GetParam());
    ASSERT_NE(e, nullptr) << "not in the manifest";
    // A skipped entry is in the manifest but has no file to stage; its note says why.
    if (e->engine == "skipped")
        GTEST_SKIP() << e->note;
    if (e->trailer != "none")
        CheckTrailer(*e);
    // Both checks run even when the first one refuses, so a damaged file is put through the player
    // as well. One refusal of the two is enough for a file that should not play.
    bool info = CheckInfo(*e);
    bool player = CheckPlayer(*e);
    if (e->Plays()) {
        EXPECT_TRUE(info && player);
        if (player && !e->tones.empty())
            CheckTone(*e);
    } else {
        EXPECT_FALSE(info && player) << "refused by the media info or by the player";
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, MediaCorpusFileTest, ::testing::ValuesIn(BasePaths()), TestName);

// On the install list's package set every file is made: a missing encoder is a missing package.
TEST_F(MediaCorpusTest, EveryEncoderOfTheInstallListIsThere) {
    std::ifstream list(VELMORA_DEBIAN_PACKAGES);
    std::set<std::string> listed;
    for (std::string line; std::getline(list, line);)
        listed.insert(line);
    // Guards against an unreadable or wrong list: with an empty set the check on skipped files
    // below would pass without testing anything.
    ASSERT_TRUE(listed.count("gstreamer1.0-plugins-good"));
    for (const CorpusEntry& e : Corpus::Instance().Entries()) {
        for (const std::string& element : e.needs) {
            std::string package = mediacorpus::GstWriter::PackageOf(element);
            EXPECT_FALSE(package.empty()) << element << " is in no package the table knows";
            // A skipped file is acceptable when the packages of its encoders are not on the list.
            // If one is listed, the encoder should have been there.
            if (e.engine == "skipped") {
                EXPECT_FALSE(listed.count(package)) << e.path << ": " << e.note;
            }
        }
    }
}

// The shell picks a track of several: that track is what sounds.
TEST_F(MediaCorpusTest, TheSelectedAudioTrackIsTheOneThatPlays) {
    const CorpusEntry* e = Corpus::Instance().Find("video/two-tracks.mkv");
    ASSERT_NE(e, nullptr);
    if (e->engine == "skipped")
        GTEST_SKIP() << e->note;
    // The last check reads tones[1], so the entry must have two.
    ASSERT_EQ(e->tones.size(), 2u);
    IMediaPlayer* player = nullptr;
    ASSERT_EQ(g_engine->CreatePlayer(&player), S_OK);
    IMediaStreamSelect* select = nullptr;
    IMediaEventNotify* notify = nullptr;
    ASSERT_EQ(player->QueryInterface(IID_IMediaStreamSelect, reinterpret_cast<void**>(&select)), S_OK);
    ASSERT_EQ(player->QueryInterface(IID_IMediaEventNotify, reinterpret_cast<void**>(&notify)), S_OK);
    std::u16string path = Stage(e->path);
    ASSERT_EQ(player->Open(path.c_str()), S_OK);
    notify->SetNotifyWindow(m_hWnd, kMediaEventMessage, 0);
    DWORD count = 0;
    EXPECT_EQ(select->GetStreamCount(MEDIA_SELECT_AUDIO, &count), S_OK);
    EXPECT_EQ(count, 2u);
    // Tracks count from 0, so this is the second one. It is chosen between Open and Play.
    EXPECT_EQ(select->SelectStream(MEDIA_SELECT_AUDIO, 1), S_OK);
    ASSERT_EQ(player->Play(), S_OK);
    EXPECT_TRUE(PumpUntil([] { return Count(CM_EVENT_COMPLETE) > 0 || Count(CM_EVENT_ERROR) > 0; }));
    EXPECT_EQ(Count(CM_EVENT_ERROR), 0);
    notify->Release();
    select->Release();
    player->Release();
    // What the first track had queued sounds first (a flushing seek there deadlocks playbin): the end is
    // the second track's.
    std::vector<int16_t> played = ReadWavSamples(m_sink);
    // The sink holds 48 kHz stereo, so 48000 samples are the last half second. A shorter recording
    // is taken whole.
    size_t tail = std::min<size_t>(played.size(), 48000);
    std::vector<int16_t> last(played.end() - static_cast<long>(tail), played.end());
    EXPECT_NEAR(ToneHz(last), e->tones[1], 10.0) << "the second track's tone";
}

TEST_F(MediaCorpusTest, TheBigFoldersHoldCopiesThatReadAndPlay) {
    auto count = [](const std::string& folder) {
        return std::distance(std::filesystem::directory_iterator(folder),
                             std::filesystem::directory_iterator());
    };
    const std::string& folder = Corpus::Instance().Folder();
    EXPECT_EQ(count(folder + "/many"), 2000);
    std::string deep = "deep";
    // Builds "deep/01/02" and so on down to "/60": 4 + 60 * 3 = 184 characters, and 196 with the
    // file name. Each step needs 3 characters and a terminator, which name has room for.
    for (int level = 1; level <= 60; ++level) {
        char name[8];
        std::snprintf(name, sizeof name, "/%02d", level);
        deep += name;
    }
    const CorpusEntry* bottom = Corpus::Instance().Find(deep + "/level60.mp3");
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(count(folder + "/" + deep), 1);
    // The last and the first of the numbered copies stand for the folder; reading the info of 2000
    // files would take long.
    for (const char* path : {"many/2000.mp3", "many/0001.mp3"}) {
        const CorpusEntry* e = Corpus::Instance().Find(path);
        ASSERT_NE(e, nullptr);
        EXPECT_TRUE(CheckInfo(*e));
    }
    EXPECT_TRUE(CheckInfo(*bottom)) << "a path of " << bottom->path.size() << " characters";
    EXPECT_TRUE(CheckPlayer(*bottom));
    // The link leads back to its own folder.
    std::error_code ec;
    EXPECT_TRUE(std::filesystem::is_symlink(folder + "/loop/back"));
    EXPECT_TRUE(std::filesystem::equivalent(folder + "/loop/back", folder + "/loop", ec));
}

// What the tests expect of a file holds for the file a later run writes.
TEST_F(MediaCorpusTest, TheSameBytesOnEveryRun) {
    // Writes a second corpus with default options into this test's root and compares it file by
    // file with the one in use. Skipped entries have no bytes to compare.
    std::vector<CorpusEntry> again = MediaCorpus::Write(m_root.Path() + "/again");
    for (const CorpusEntry& e : again) {
        if (e.engine == "skipped")
            continue;
        bool same = mediacorpus::ByteFile::Read(m_root.Path() + "/again/" + e.path) ==
                    mediacorpus::ByteFile::Read(Corpus::Instance().Folder() + "/" + e.path);
        EXPECT_TRUE(same) << e.path;
    }
}

TEST(CorpusManifestTest, ReadsBackWhatItWrote) {
    CorpusEntry e;
    e.path = "a b/c.mp3", e.kind = "audio", e.engine = "plays", e.shell = "refused";
    e.tones = {300, 350};
    e.colours = {0xFF0000, 0x00FF80};
    e.width = 1920, e.height = 1088, e.ms = 120000;
    // Tab and newline separate the manifest's columns and rows, and the backslash is there to test
    // escaping. The last character lies outside the 16-bit range and takes four bytes in UTF-8.
    e.title = "tab\there", e.artist = "line\nbreak", e.album = "back\\slash \U0001D11E";
    e.image = "png", e.trailer = "cp1251", e.trailerAlbum = "\u0410\u043B\u044C\u0431\u043E\u043C";
    e.needs = {"lamemp3enc", "x264enc"};
    e.note = "n";
    CorpusEntry empty;
    empty.path = "empty.mp3";
    std::string text = CorpusManifest::Text({e, empty});
    auto back = CorpusManifest::Parse(text);
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->size(), 2u);
    // Writing the parsed entries again must give the same text, which also covers the fields not
    // compared one by one below.
    EXPECT_EQ(CorpusManifest::Text(*back), text);
    const CorpusEntry& r = (*back)[0];
    EXPECT_EQ(r.title, e.title);
    EXPECT_EQ(r.artist, e.artist);
    EXPECT_EQ(r.album, e.album);
    EXPECT_EQ(r.colours, e.colours);
    EXPECT_EQ(r.tones, e.tones);
    EXPECT_EQ(r.needs, e.needs);
    // An empty column must come back as an empty list, not as a list with one empty or zero value.
    EXPECT_TRUE((*back)[1].tones.empty());
    EXPECT_EQ(text.substr(0, text.find('\n')), "# media-corpus 1");

    // Columns are found by name: a newer one is passed over, a missing one stays empty.
    auto reordered = CorpusManifest::Parse("# media-corpus 1\n# title\tlater\tpath\nT\tx\tp.mp3\n");
    ASSERT_TRUE(reordered.has_value());
    ASSERT_EQ(reordered->size(), 1u);
    EXPECT_EQ((*reordered)[0].path, "p.mp3");
    EXPECT_EQ((*reordered)[0].title, "T");
    // Without the leading "# media-corpus 1" line the text is refused as a whole, rather than read
    // as an empty manifest.
    EXPECT_FALSE(CorpusManifest::Parse("path\tkind\n").has_value());
}
