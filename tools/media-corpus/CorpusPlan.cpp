/*
 * Builds the corpus as a list of recipes, each pairing an entry, which states what a file is and
 * what playing it should give, with a function that makes the file. Building the list encodes
 * nothing: the work happens when a recipe's function is called with a maker and an entry. The
 * functions for each set draw on shared tone and colour counters, so the order of calls decides
 * which tone and colours a file gets. Path, tones and length come from the entry passed at that
 * time, while the tag builders keep copies of their own. A recipe returns false when a step it
 * checks fails.
 */
#include "CorpusPlan.h"

#include <glib.h>

#include <cstdio>
#include <iterator>
#include <memory>

#include "ByteFile.h"
#include "HeaderPatch.h"
#include "Id3v1Trailer.h"
#include "Id3v2Tag.h"

namespace mediacorpus {

namespace {

constexpr int kMs = 1000;
// This must name the encoder that CorpusMaker::Mp3Body uses, since entries list it as the element
// they need.
const char kMp3Needs[] = "lamemp3enc";

// Each file's own tone: 300 Hz, then 50 Hz apart, in the plan's order.
class Tones {
public:
    // The counter moves first and the old value is returned: 300, 350, 400 and so on. Inserting a
    // call in the middle shifts the tones of the files after it.
    int Next() { return m_next += 50, m_next - 50; }

private:
    int m_next = 300;
};

std::string Utf8(const std::u32string& text) {
    // The conversion returns null for an invalid code point, which becomes an empty text; g_free
    // accepts null.
    gchar* utf8 = g_ucs4_to_utf8(reinterpret_cast<const gunichar*>(text.data()),
                                 static_cast<glong>(text.size()), nullptr, nullptr, nullptr);
    std::string out = utf8 ? utf8 : "";
    g_free(utf8);
    return out;
}

// 1,000 characters of Latin, CJK, Cyrillic and a character beyond the BMP, in turn.
std::string ThousandCharacters() {
    const std::u32string cycle = U"Long \u957F\u6807\u9898 \u0414\u043B\u0438\u043D\u043D\u043E \U0001D11E ";
    std::u32string text;
    // The count is in code points. The cycle has 18, so 1000 is 55 full cycles and 10 more. Each
    // full cycle holds one character that needs a surrogate pair, so the title takes 1055 units in
    // UTF-16.
    while (text.size() < 1000)
        text += cycle[text.size() % cycle.size()];
    return Utf8(text);
}

// The common case: one tone, one second, no tags, no picture, played by both engine and shell.
// Callers change what differs before they put the entry in a recipe, which stores a copy.
CorpusEntry Audio(const std::string& path, int tone, std::vector<std::string> needs,
                  const std::string& note) {
    CorpusEntry e;
    e.path = path, e.kind = "audio", e.engine = "plays", e.shell = "plays";
    e.tones = {tone};
    e.ms = kMs;
    e.image = "none";
    e.needs = std::move(needs);
    e.note = note;
    return e;
}

CorpusEntry Tagged(CorpusEntry e, const std::string& title, const std::string& artist,
                   const std::string& album) {
    e.title = title, e.artist = artist, e.album = album;
    return e;
}

// The lower-case label is stored as it will stand in the manifest, and TrailerOf turns it into a
// converter name. The texts stay UTF-8 in the entry.
CorpusEntry WithTrailer(CorpusEntry e, const char* codepage, const std::string& title,
                        const std::string& artist, const std::string& album) {
    e.trailer = codepage;
    e.trailerTitle = title, e.trailerArtist = artist, e.trailerAlbum = album;
    return e;
}

// Tones, colours, size and length stay empty or zero, since nothing is expected to play. A refused
// case that is built from a tone or from frames must fill them in itself.
CorpusEntry Refused(const std::string& path, const std::string& kind, const std::string& note) {
    CorpusEntry e;
    e.path = path, e.kind = kind, e.engine = "refused", e.shell = "refused";
    e.image = "none";
    e.note = note;
    return e;
}

// The trailer of an entry in its code page's bytes.
std::vector<uint8_t> TrailerOf(const CorpusEntry& e) {
    if (e.trailer == "none")
        return {};
    // A label other than the two tested here is converted as ASCII, so a new code page needs a
    // branch here as well as its label in the entry.
    const char* codepage = e.trailer == "cp1251" ? "CP1251" : e.trailer == "gb2312" ? "GB2312" : "ASCII";
    return Id3v1Trailer::Bytes(CorpusMaker::Encoded(e.trailerTitle, codepage),
                               CorpusMaker::Encoded(e.trailerArtist, codepage),
                               CorpusMaker::Encoded(e.trailerAlbum, codepage));
}

// An MP3 of the entry's tone behind tag (may be empty), with the entry's trailer.
std::function<bool(CorpusMaker&, const CorpusEntry&)>
Mp3(std::function<std::vector<uint8_t>(CorpusMaker&)> tag) {
    // The tag function is captured by value because this lambda runs after the planning function
    // has returned. An empty function means no tag in front.
    return [tag](CorpusMaker& m, const CorpusEntry& e) {
        std::vector<uint8_t> body = m.Mp3Body(e.tones[0], e.ms);
        if (body.empty())
            return false;
        std::vector<uint8_t> bytes = tag ? tag(m) : std::vector<uint8_t>();
        std::vector<uint8_t> trailer = TrailerOf(e);
        // The order is fixed by the formats: an ID3v2 tag stands before the sound, and an ID3v1
        // trailer is looked for in the last 128 bytes of the file.
        bytes.insert(bytes.end(), body.begin(), body.end());
        bytes.insert(bytes.end(), trailer.begin(), trailer.end());
        return m.Bytes(e.path, bytes);
    };
}

using PictureMaker = std::function<std::vector<uint8_t>(CorpusMaker&)>;

// A v2 tag holding the entry's own title, artist and album in one encoding, and a picture when given.
std::function<std::vector<uint8_t>(CorpusMaker&)> TextTag(const CorpusEntry& e, int version,
                                                          Id3v2Tag::Encoding encoding,
                                                          PictureMaker picture = nullptr,
                                                          const std::string& mime = "image/png") {
    // The entry is copied here, so its title, artist and album must be set before TextTag is
    // called; later changes would reach the manifest but not the tag. The pointers in frames point
    // into that copy.
    return [e, version, encoding, picture, mime](CorpusMaker& m) {
        Id3v2Tag tag(version);
        const std::pair<const char*, const std::string*> frames[] = {
            {"TIT2", &e.title}, {"TPE1", &e.artist}, {"TALB", &e.album}};
        for (const auto& [id, text] : frames) {
            // An empty text writes no frame at all, instead of an empty one. That is how both.mp3
            // has no album frame and leaves the album to its trailer.
            if (!text->empty())
                tag.Text(id, encoding, *text);
        }
        if (picture)
            tag.Picture(picture(m), mime);
        return tag.Bytes();
    };
}

// A tone encoded whole by a pipeline whose encoder and muxer write the entry's tags.
std::function<bool(CorpusMaker&, const CorpusEntry&)> Encoded(const std::string& tail) {
    // The tail holds the encoder and, where needed, the muxer. Tags travel in the extras instead
    // of the description, so a title needs no quoting in pipeline syntax.
    return [tail](CorpusMaker& m, const CorpusEntry& e) {
        GstWriter::Extras extras;
        extras.title = e.title, extras.artist = e.artist, extras.album = e.album;
        return m.Encode(e.path, CorpusMaker::Tone(e.tones[0], e.ms) + " ! " + tail, extras);
    };
}

void AudioFormats(Tones& tones, std::vector<CorpusRecipe>* out) {
    CorpusEntry v23 =
        Tagged(Audio("mp3/id3v23.mp3", tones.Next(), {kMp3Needs, "pngenc"}, "ID3v2.3, Latin-1, a cover"),
               "Morning Light", "Velmora Band", "First Album");
    // Set before push_back, which copies the entry. The PNG itself is made when the recipe runs.
    v23.image = "png";
    out->push_back(
        {v23, Mp3(TextTag(v23, 3, Id3v2Tag::kLatin1, [](CorpusMaker& m) { return m.Picture("pngenc"); }))});
    CorpusEntry v24 = Tagged(Audio("mp3/id3v24.mp3", tones.Next(), {kMp3Needs}, "ID3v2.4, UTF-8"),
                             "Evening Song", "Night Trio", "Second Album");
    out->push_back({v24, Mp3(TextTag(v24, 4, Id3v2Tag::kUtf8))});
    CorpusEntry v1 =
        WithTrailer(Audio("mp3/id3v1-only.mp3", tones.Next(), {kMp3Needs}, "an ID3v1 trailer alone"), "ascii",
                    "Trailer Only", "Old Tagger", "Trailer Album");
    // A null tag function makes the file start directly with the MP3 stream, so the trailer is its
    // one source of texts.
    out->push_back({v1, Mp3(nullptr)});
    // The trailer's title and artist differ from the tag's, so a reader that takes them from the
    // wrong place gives itself away.
    CorpusEntry both = WithTrailer(
        Tagged(Audio("mp3/both.mp3", tones.Next(), {kMp3Needs}, "ID3v2.3 without album, a trailer"),
               "Both Tags", "Two Headers", ""),
        "ascii", "Trailer Title", "Trailer Artist", "From The Trailer");
    out->push_back({both, Mp3(TextTag(both, 3, Id3v2Tag::kLatin1))});
    out->push_back({Audio("mp3/none.mp3", tones.Next(), {kMp3Needs}, "no tags at all"), Mp3(nullptr)});

    // The two FLAC rows differ in extension and title but share the encoder, so they test whether
    // the name is recognised. Each row takes the next tone, from 550 to 800 Hz.
    const struct {
        const char* path;
        const char* title;
        std::vector<std::string> needs;
        const char* tail;
        const char* album; // the ASF muxer writes none
    } encoded[] = {
        {"flac/tone.flac", "Flac Tone", {"flacenc"}, "flacenc", "Formats"},
        {"flac/tone.fla", "Fla Tone", {"flacenc"}, "flacenc", "Formats"},
        {"ogg/tone.ogg", "Ogg Tone", {"vorbisenc", "oggmux"}, "vorbisenc ! oggmux", "Formats"},
        {"m4a/tone.m4a", "M4a Tone", {"avenc_aac", "mp4mux"}, "avenc_aac ! mp4mux", "Formats"},
        {"wma/tone.wma", "Wma Tone", {"avenc_wmav2", "asfmux"}, "avenc_wmav2 ! asfmux", ""},
        {"wav/tone.wav", "Wav Tone", {"wavenc"}, "wavenc", "Formats"},
    };
    for (const auto& f : encoded) {
        CorpusEntry e = Tagged(Audio(f.path, tones.Next(), f.needs, "tags written by the encoder"), f.title,
                               "Velmora Codecs", f.album);
        out->push_back({e, Encoded(f.tail)});
    }
}

// Solid colours a second each, in the plan's order.
class Colours {
public:
    // The position carries over between calls and wraps after eight. The five video files take 2,
    // 2, 2, 1 and 1 colours, which uses the palette up, and the undecodable AVI starts again at
    // red.
    std::vector<uint32_t> Next(int seconds) {
        static const uint32_t palette[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00,
                                           0xFF00FF, 0x00FFFF, 0xFFFFFF, 0xFF8000};
        std::vector<uint32_t> colours;
        for (int i = 0; i < seconds; ++i, ++m_next)
            colours.push_back(palette[m_next % std::size(palette)]);
        return colours;
    }

private:
    size_t m_next = 0;
};

// Descriptions that begin with this need extras.frames set as well, since appsrc produces nothing
// by itself. I420 is fixed here so that the encoders do not negotiate another format.
constexpr char kToI420[] = "appsrc name=frames ! videoconvert ! video/x-raw,format=I420";

struct VideoCodec {
    const char* video; // after the frames, before the muxer
    const char* audio; // after each tone, before the muxer
    const char* mux;
    std::vector<std::string> needs;
};

const VideoCodec kAvi{
    "avenc_mpeg4", "lamemp3enc", "avimux", {"appsrc", "avenc_mpeg4", "lamemp3enc", "avimux"}};
// With 5 frames a second, key-int-max=5 puts a key frame at least once a second, which is how long
// each colour lasts.
const VideoCodec kMkv{"x264enc speed-preset=ultrafast key-int-max=5",
                      "vorbisenc",
                      "matroskamux",
                      {"appsrc", "x264enc", "vorbisenc", "matroskamux"}};
const VideoCodec kMp4{"x264enc speed-preset=ultrafast key-int-max=5",
                      "avenc_aac",
                      "mp4mux",
                      {"appsrc", "x264enc", "avenc_aac", "mp4mux"}};

// The length follows from the colours, one second each: two colours give 2000 ms. Muxed makes the
// tones equally long, so sound and picture end together.
CorpusEntry Video(const std::string& path, std::vector<int> tones, std::vector<uint32_t> colours, int width,
                  int height, const VideoCodec& codec, const std::string& note) {
    CorpusEntry e;
    e.path = path, e.kind = "video", e.engine = "plays", e.shell = "plays";
    e.tones = std::move(tones);
    e.colours = std::move(colours);
    e.width = width, e.height = height;
    e.ms = static_cast<int>(e.colours.size()) * 1000;
    e.image = "none";
    e.needs = codec.needs;
    e.note = note;
    return e;
}

// The entry's colours at 5 frames a second and each of its tones as an audio track of its own.
std::function<bool(CorpusMaker&, const CorpusEntry&)> Muxed(const VideoCodec& codec) {
    return [codec](CorpusMaker& m, const CorpusEntry& e) {
        std::string description;
        // Each tone chain ends in "mux. ", which links it to the element named mux further on in
        // the description. Two tones therefore give two audio tracks, in the order of e.tones.
        for (int hz : e.tones)
            description += CorpusMaker::Tone(hz, e.ms) + " ! " + codec.audio + " ! mux. ";
        // The muxer must come last, because Encode appends the file sink to the end of the
        // description.
        description += std::string(kToI420) + " ! " + codec.video + " ! " + codec.mux + " name=mux";
        GstWriter::Frames frames{e.width, e.height, 5, e.colours};
        GstWriter::Extras extras;
        // The extras hold a pointer to the local frames, which lives until Encode has returned.
        extras.frames = &frames;
        return m.Encode(e.path, description, extras);
    };
}

void Videos(Tones& tones, Colours& colours, std::vector<CorpusRecipe>* out) {
    out->push_back(
        {Video("video/clip.avi", {tones.Next()}, colours.Next(2), 320, 240, kAvi, "MPEG-4 and MP3 in AVI"),
         Muxed(kAvi)});
    // One colour list but two tones, 900 and 950 Hz, so a player's choice of track can be told by
    // ear or by measuring.
    int first = tones.Next(), second = tones.Next();
    out->push_back({Video("video/two-tracks.mkv", {first, second}, colours.Next(2), 320, 240, kMkv,
                          "H.264 and two Vorbis tracks in Matroska"),
                    Muxed(kMkv)});
    out->push_back(
        {Video("video/clip.mp4", {tones.Next()}, colours.Next(2), 320, 240, kMp4, "H.264 and AAC in MP4"),
         Muxed(kMp4)});
    out->push_back(
        {Video("video/1080.mp4", {tones.Next()}, colours.Next(1), 1920, 1080, kMp4, "1080 lines: the most"),
         Muxed(kMp4)});
    CorpusEntry tall = Video("video/1088.mp4", {tones.Next()}, colours.Next(1), 1920, 1088, kMp4,
                             "1088 lines: the shell refuses it");
    // Only the shell's answer changes: the engine is still expected to play the file. The entry is
    // complete before it is copied into the recipe.
    tall.shell = "refused";
    out->push_back({tall, Muxed(kMp4)});
}

void TagCases(Tones& tones, std::vector<CorpusRecipe>* out) {
    CorpusEntry longFile = Tagged(Audio("long/two-minutes.mp3", tones.Next(), {kMp3Needs}, "two minutes"),
                                  "Two Minutes", "Velmora Band", "Long Plays");
    // Mp3 takes the length from the entry it is passed, so this gives 1200 buffers of 100 ms. At
    // 64 kbit/s the sound takes about 960,000 bytes.
    longFile.ms = 120000;
    out->push_back({longFile, Mp3(TextTag(longFile, 3, Id3v2Tag::kLatin1))});

    const std::string cjk = "\u591C\u7A7A\u306E\u6B4C \u4E2D\u6587\u6B4C\u66F2";
    const std::string cyrillic = "\u0418\u0441\u043F\u043E\u043B\u043D\u0438\u0442\u0435\u043B\u044C";
    const std::string beyondBmp = "\U0001D11E Notes \U0001F600";
    CorpusEntry utf8 = Tagged(Audio("tags/unicode-utf8.mp3", tones.Next(), {kMp3Needs},
                                    "ID3v2.4 UTF-8: CJK, Cyrillic, beyond the BMP"),
                              cjk, cyrillic, beyondBmp);
    out->push_back({utf8, Mp3(TextTag(utf8, 4, Id3v2Tag::kUtf8))});
    // The texts change places from case to case, so characters beyond the BMP stand at the start
    // of the title here and at the end of the album.
    CorpusEntry utf16 = Tagged(Audio("tags/unicode-utf16.mp3", tones.Next(), {kMp3Needs},
                                     "ID3v2.3 UTF-16 with its mark: CJK, Cyrillic, surrogate pairs"),
                               beyondBmp + " " + cjk, cyrillic, cjk + " " + beyondBmp);
    out->push_back({utf16, Mp3(TextTag(utf16, 3, Id3v2Tag::kUtf16))});
    // Kept apart from the case before it because this encoding has no byte order mark and belongs
    // to ID3v2.4, hence version 4.
    CorpusEntry utf16be = Tagged(Audio("tags/unicode-utf16be.mp3", tones.Next(), {kMp3Needs},
                                       "ID3v2.4 UTF-16 big-endian without a mark"),
                                 cyrillic, cjk, beyondBmp);
    out->push_back({utf16be, Mp3(TextTag(utf16be, 4, Id3v2Tag::kUtf16Be))});
    CorpusEntry thousand = Tagged(
        Audio("tags/long-title.mp3", tones.Next(), {kMp3Needs}, "a title of 1,000 characters (UTF-16)"),
        ThousandCharacters(), "Long Names", "");
    out->push_back({thousand, Mp3(TextTag(thousand, 3, Id3v2Tag::kUtf16))});

    // 8-bit frames in GBK (王喆: 喆 is GBK, not GB2312) and in ISO-8859-1 (not valid GBK).
    CorpusEntry gbk = Tagged(Audio("tags/gbk.mp3", tones.Next(), {kMp3Needs}, "ID3v2.3 8-bit frames in GBK"),
                             "\u4E2D\u6587\u6807\u9898", "\u738B\u5586", "\u4E13\u8F91");
    // Raw receives bytes already converted to GBK but marked Latin-1, so a reader that trusts the
    // mark shows the wrong letters. The entry keeps the texts in UTF-8, as they should read. gbk
    // is captured by value because the lambda outlives this function.
    out->push_back({gbk, Mp3([gbk](CorpusMaker&) {
                        return Id3v2Tag(3)
                            .Raw("TIT2", Id3v2Tag::kLatin1, CorpusMaker::Encoded(gbk.title, "GBK"))
                            .Raw("TPE1", Id3v2Tag::kLatin1, CorpusMaker::Encoded(gbk.artist, "GBK"))
                            .Raw("TALB", Id3v2Tag::kLatin1, CorpusMaker::Encoded(gbk.album, "GBK"))
                            .Bytes();
                    })});
    // The counterpart to the GBK case: the same frame mark, but here it is true. A reader that
    // takes 8-bit text for GBK without checking would spoil these names.
    CorpusEntry latin1 = Tagged(Audio("tags/latin1.mp3", tones.Next(), {kMp3Needs},
                                      "ID3v2.3 8-bit frames in ISO-8859-1 that are not GBK"),
                                "Caf\u00E9 M\u00FCller", "Jos\u00E9", "");
    out->push_back({latin1, Mp3(TextTag(latin1, 3, Id3v2Tag::kLatin1))});
    // Two bytes a character in GB2312 make the four-character title 8 bytes long, well within the
    // 30 bytes of an ID3v1 title.
    out->push_back(
        {WithTrailer(Audio("trailer/gb2312.mp3", tones.Next(), {kMp3Needs}, "a GB2312 trailer alone"),
                     "gb2312", "\u4E2D\u6587\u6B4C\u66F2", "\u6B4C\u624B", "\u4E13\u8F91"),
         Mp3(nullptr)});
    out->push_back(
        {WithTrailer(Audio("trailer/cp1251.mp3", tones.Next(), {kMp3Needs}, "a Windows-1251 trailer alone"),
                     "cp1251", "\u0420\u0443\u0441\u0441\u043A\u0430\u044F \u043F\u0435\u0441\u043D\u044F",
                     "\u0418\u0441\u043F\u043E\u043B\u043D\u0438\u0442\u0435\u043B\u044C",
                     "\u0410\u043B\u044C\u0431\u043E\u043C"),
         Mp3(nullptr)});
    // The trailer carries its own title and artist too, so the case shows that each field is
    // chosen separately: two from the tag and the album from the trailer.
    CorpusEntry mixed = WithTrailer(Tagged(Audio("trailer/v2-and-gb2312.mp3", tones.Next(), {kMp3Needs},
                                                 "ID3v2.3 title and artist, the album in a GB2312 trailer"),
                                           "Tag Title", "Tag Artist", ""),
                                    "gb2312", "Trailer Title", "Trailer Artist", "\u4E13\u8F91\u540D");
    out->push_back({mixed, Mp3(TextTag(mixed, 3, Id3v2Tag::kLatin1))});
}

// A file of the bytes made by bytes().
std::function<bool(CorpusMaker&, const CorpusEntry&)>
Raw(std::function<std::vector<uint8_t>(CorpusMaker&)> bytes) {
    // An empty result is not taken as a failure here, unlike in Mp3, because the zero-byte file is
    // made this way.
    return [bytes](CorpusMaker& m, const CorpusEntry& e) { return m.Bytes(e.path, bytes(m)); };
}

// An M4A tone with one atom's size changed.
std::function<bool(CorpusMaker&, const CorpusEntry&)> LyingAtom(const char* type, bool longer) {
    return [type, longer](CorpusMaker& m, const CorpusEntry& e) {
        // A sound M4A is written first, then read back, changed and written over the same path.
        if (!Encoded("avenc_aac ! mp4mux")(m, e))
            return false;
        std::vector<uint8_t> bytes = ByteFile::Read(m.Host(e.path));
        // Adding to the whole file's size puts the atom's end past the end of the file wherever it
        // starts: a 20,000-byte file gives 1,020,000. The short claim of 16 covers the 8-byte atom
        // header and 8 bytes of content.
        auto size = static_cast<uint32_t>(longer ? bytes.size() + 1000000 : 16);
        return HeaderPatch::SetAtomSize(&bytes, type, size) && m.Bytes(e.path, bytes);
    };
}

void DamagedCases(Tones& tones, Colours& colours, std::vector<CorpusRecipe>* out) {
    // The entry has no title although a title frame is written: 12 bytes cover the 10-byte frame
    // header, the encoding byte and one letter, so the frame is cut off.
    out->push_back({Audio("damaged/tag-size-short.mp3", tones.Next(), {kMp3Needs},
                          "an ID3v2 header claiming 12 bytes of a longer tag"),
                    Mp3([](CorpusMaker&) {
                        return Id3v2Tag(3).Text("TIT2", Id3v2Tag::kLatin1, "Short Claim").Bytes(12);
                    })});
    CorpusEntry beyond = Audio("damaged/tag-size-long.mp3", tones.Next(), {kMp3Needs},
                               "an ID3v2 header claiming 5,000,000 bytes: the whole file is its tag");
    // One second at 64 kbit/s is about 8,000 bytes, so the claimed 5,000,000 run over the sound
    // and leave none to find.
    beyond.engine = beyond.shell = "refused";
    out->push_back({beyond, Mp3([](CorpusMaker&) {
                        return Id3v2Tag(3).Text("TIT2", Id3v2Tag::kLatin1, "Long Claim").Bytes(5000000);
                    })});
    CorpusEntry frame = Tagged(Audio("damaged/frame-size-lies.mp3", tones.Next(), {kMp3Needs},
                                     "an ID3v2.3 frame claiming 2 GiB after a good one"),
                               "Frame Lies", "", "");
    // The length 7 is given because the text starts with a zero byte, the encoding mark, which
    // would otherwise end it at once. The claim 0x7FFFFFF0 is 16 bytes short of 2 GiB, so a reader
    // cannot step to the album frame; the entry therefore expects the title alone.
    out->push_back({frame, Mp3([](CorpusMaker&) {
                        return Id3v2Tag(3)
                            .Text("TIT2", Id3v2Tag::kLatin1, "Frame Lies")
                            .Lying("TPE1", std::string("\0Nobody", 7), 0x7FFFFFF0)
                            .Text("TALB", Id3v2Tag::kLatin1, "Never Read")
                            .Bytes();
                    })});
    // The order matters for the tones: the long case takes 1800 Hz and the short one 1850.
    for (bool longer : {true, false}) {
        CorpusEntry atom = Tagged(Audio(longer ? "damaged/atom-size-long.m4a" : "damaged/atom-size-short.m4a",
                                        tones.Next(), {"avenc_aac", "mp4mux"},
                                        longer ? "the moov atom claiming 1,000,000 bytes past the end"
                                               : "the mdat atom claiming 16 bytes of its samples"),
                                  longer ? "Atom Long" : "Atom Short", "", "");
        atom.engine = atom.shell = "refused";
        out->push_back({atom, LyingAtom(longer ? "moov" : "mdat", longer)});
    }
    CorpusEntry cover = Tagged(Audio("damaged/bad-cover.mp3", tones.Next(), {kMp3Needs, "jpegenc"},
                                     "a cover that starts as a JPEG and does not decode"),
                               "Bad Cover", "Broken Pictures", "");
    cover.image = "undecodable";
    out->push_back({cover, Mp3(TextTag(
                               cover, 3, Id3v2Tag::kLatin1,
                               [](CorpusMaker& m) {
                                   std::vector<uint8_t> jpeg = m.Picture("jpegenc");
                                   // min keeps resize from padding a smaller picture with zeroes.
                                   // At most 64 real bytes and 200 of filler make 264: enough to
                                   // be taken for a JPEG, too little to decode.
                                   jpeg.resize(std::min<size_t>(jpeg.size(), 64));
                                   jpeg.insert(jpeg.end(), 200, 0x5A);
                                   return jpeg;
                               },
                               "image/jpeg"))});

    out->push_back({Refused("damaged/empty.mp3", "other", "zero bytes"),
                    Raw([](CorpusMaker&) { return std::vector<uint8_t>(); })});
    out->push_back(
        {Refused("damaged/short-id3.mp3", "other", "60 bytes: an ID3v2 header and a part of its tag"),
         Raw([](CorpusMaker&) {
             std::vector<uint8_t> bytes = Id3v2Tag(3).Text("TIT2", Id3v2Tag::kLatin1, "Cut").Bytes(40);
             // resize sets the file to exactly 60 bytes whatever length the tag came out at,
             // filling with the letter A if it is shorter.
             bytes.resize(60, 0x41);
             return bytes;
         })});
    out->push_back(
        {Refused("damaged/short-tag.mp3", "other", "100 bytes starting as a trailer"), Raw([](CorpusMaker&) {
             // An ID3v1 trailer starts with "TAG" and takes 128 bytes, so at 100 this one is
             // incomplete and has no sound before it.
             std::vector<uint8_t> bytes{'T', 'A', 'G'};
             bytes.resize(100, 'x');
             return bytes;
         })});
    // Four lines of 48 bytes make 192 bytes of plain text with neither a tag nor a sound frame, so
    // the extension is the one thing that suggests music.
    out->push_back({Refused("damaged/text.mp3", "other", "a text file named as music"), Raw([](CorpusMaker&) {
                        std::string text;
                        for (int i = 0; i < 4; ++i)
                            text += "This is a text file named as music, not a song.\n";
                        return std::vector<uint8_t>(text.begin(), text.end());
                    })});
    CorpusEntry unknown =
        Refused("damaged/undecodable.avi", "video", "an AVI whose picture's code nothing decodes");
    unknown.colours = colours.Next(1);
    // The recipe reads the size and colours from the entry to make its frames, so they must be set
    // although playback is refused.
    unknown.width = 320, unknown.height = 240, unknown.ms = 1000;
    unknown.needs = {"appsrc", "jpegenc", "avimux"};
    out->push_back({unknown, [](CorpusMaker& m, const CorpusEntry& e) {
                        GstWriter::Frames frames{e.width, e.height, 5, e.colours};
                        GstWriter::Extras extras;
                        extras.frames = &frames;
                        if (!m.Encode(e.path, std::string(kToI420) + " ! jpegenc ! avimux", extras))
                            return false;
                        std::vector<uint8_t> bytes = ByteFile::Read(m.Host(e.path));
                        bool changed = false;
                        // The loop ends because the new code does not contain the old one. Both
                        // are four bytes long, so the sizes and offsets in the AVI stay right.
                        while (HeaderPatch::Replace(&bytes, "MJPG", "VLMZ"))
                            changed = true;
                        // If no code was found the file would still decode, so the recipe fails
                        // instead of passing off a playable file as undecodable.
                        return changed && m.Bytes(e.path, bytes);
                    }});
}

// Copies of one small MP3 body, each behind a title of its own: cheap to write in thousands.
std::function<bool(CorpusMaker&, const CorpusEntry&)> Copy(std::shared_ptr<std::vector<uint8_t>> body) {
    return [body](CorpusMaker& m, const CorpusEntry& e) {
        // The first recipe to run encodes the body and the rest reuse it through the shared
        // pointer. This holds because entries that share a body also share tone and length. There
        // is no lock, so recipes sharing a body must run one after another.
        if (body->empty())
            *body = m.Mp3Body(e.tones[0], e.ms);
        std::vector<uint8_t> bytes = Id3v2Tag(3).Text("TIT2", Id3v2Tag::kLatin1, e.title).Bytes();
        bytes.insert(bytes.end(), body->begin(), body->end());
        // After a failed encoding the body stays empty, so this file is reported as not made and
        // the next recipe tries again.
        return !body->empty() && m.Bytes(e.path, bytes);
    };
}

CorpusEntry CopyEntry(const std::string& path, int tone, const std::string& title, const std::string& note) {
    return Tagged(Audio(path, tone, {kMp3Needs}, note), title, "", "");
}

void BigSets(Tones& tones, std::vector<CorpusRecipe>* out) {
    // One body and one tone serve both loops, so 2,060 files cost a single encoding and move the
    // tone counter by one step.
    auto body = std::make_shared<std::vector<uint8_t>>();
    int tone = tones.Next();
    for (int i = 1; i <= 2000; ++i) {
        char name[32];
        // Four digits with leading zeroes make the order by name the same as the order by number,
        // from 0001 to 2000.
        std::snprintf(name, sizeof name, "%04d", i);
        out->push_back({CopyEntry(std::string("many/") + name + ".mp3", tone, std::string("Many ") + name,
                                  "one of 2,000 in a folder, all of one tone"),
                        Copy(body)});
    }
    std::string folder = "deep";
    for (int level = 1; level <= 60; ++level) {
        char name[16];
        std::snprintf(name, sizeof name, "%02d", level);
        // The path grows by three characters a level, from "deep/01" on. At level 60 the folder is
        // 184 characters long and the file's whole path 196.
        folder += std::string("/") + name;
        out->push_back({CopyEntry(folder + "/level" + name + ".mp3", tone, std::string("Level ") + name,
                                  "one a folder down 60 nested folders, the tone of many/"),
                        Copy(body)});
    }
}

void LinkSet(Tones& tones, std::vector<CorpusRecipe>* out) {
    // This file has a tone of its own, so it gets a fresh body instead of sharing the one in
    // BigSets.
    out->push_back(
        {CopyEntry("loop/inside.mp3", tones.Next(), "Inside The Loop", "beside a link to its folder"),
         Copy(std::make_shared<std::vector<uint8_t>>())});
    CorpusEntry link;
    link.path = "loop/back", link.kind = "link", link.engine = "-", link.shell = "-", link.image = "none";
    link.note = "a folder link to the folder it is in (../loop)";
    // The target is read from the link's own folder: from loop/, "../loop" leads back to loop/. A
    // scan that follows links would go through loop/back/back without end unless it notices the
    // repetition.
    out->push_back({link, [](CorpusMaker& m, const CorpusEntry& e) { return m.Link(e.path, "../loop"); }});
}

} // namespace

std::vector<CorpusRecipe> CorpusPlan::Recipes(const Options& options) {
    Tones tones;
    std::vector<CorpusRecipe> recipes;
    Colours colours;
    AudioFormats(tones, &recipes);
    Videos(tones, colours, &recipes);
    TagCases(tones, &recipes);
    DamagedCases(tones, colours, &recipes);
    // The optional sets come last so that leaving them out does not shift the tones of the fixed
    // files. Their own tones do depend on the options: the link set gets 2000 Hz after the big
    // sets and 1950 without them.
    if (options.big)
        BigSets(tones, &recipes);
    if (options.link)
        LinkSet(tones, &recipes);
    return recipes;
}

} // namespace mediacorpus
