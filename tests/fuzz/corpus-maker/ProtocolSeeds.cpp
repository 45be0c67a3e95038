// Frames of the MCU link and of the window system, skin files and QR Code inputs.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "gui/SkinFileWriter.h"
#include "Seeds.h"
#include "vehicle/McuTestFrames.h"
#include "WindowWire.h"

namespace {

// The target's first byte seeds its burst sizes.
void AddMcuFrames(SeedSet& seeds) {
    using namespace mcu_test;
    // Puts the seed byte ahead of the joined frames, so the first frame byte is at offset 1 of the
    // input.
    auto with = [](uint8_t seed, const Bytes& frames) { return Concat({Bytes{seed}, frames}); };
    seeds.Add("items", with(7, Concat({OneItem(0x05, 1), OneItem(0x21, 0x40),
                                       ItemFrame(0x8F, Counting(8, 1), false)})));
    seeds.Add("long-texts",
              with(1, Concat({ItemFrame(0x90, Counting(64, 'A'), false), ItemFrame(0x94, {3, 4})})));
    seeds.Add("full-state", with(200, FullState(Counting(180, 0))));
    seeds.Add("payloads",
              with(3, Concat({PayloadFrame(0x7C, Counting(5, 9)), PayloadFrame(0x7D, {0x20, 0x01}),
                              PayloadFrame(0x7E, {'R', 'A', 'D', 'I', 'O'}), UpdateAck(1)})));
    // The noise includes F8, the byte that also begins an F8 7D frame, both before the item and as
    // the very last byte, so the input ends where a frame could start.
    seeds.Add("noise-between", with(0, Concat({Bytes{0x00, 0xF8, 0x42}, OneItem(0x05, 1), Bytes{0xF8}})));
}

void AddWindowFrames(SeedSet& seeds) {
    using velmora::WindowWire;
    using velmora::WireRequest;
    WireRequest post;
    post.kind = WireRequest::Kind::Post;
    post.hwnd = 0x10001;
    post.message = 0x8929;
    post.wParam = 1;
    post.lParam = 2;
    seeds.Add("post", WindowWire::Encode(post));
    // The copy keeps the window handle and both parameters of the posted message; only the kind,
    // the message number (WM_COPYDATA), the tag and the payload change.
    WireRequest copy = post;
    copy.kind = WireRequest::Kind::Send;
    copy.message = 0x004A;
    copy.dataTag = 7;
    copy.payload = "hello";
    seeds.Add("copydata", WindowWire::Encode(copy));
    WireRequest find;
    find.kind = WireRequest::Kind::Find;
    // The payload is itself an encoded pair of names. The null title means no title was given,
    // which the encoding keeps apart from an empty one.
    find.payload = WindowWire::EncodeNames(u"VELMORAUI", nullptr);
    seeds.Add("find", WindowWire::Encode(find));
    // A bare pair of names with no request around it, since the target also hands its whole input
    // to the names decoder. The answer below is there for the same reason.
    seeds.Add("names", WindowWire::EncodeNames(u"MAIN_UI_WINDOW", u"title"));
    velmora::WireAnswer answer;
    answer.result = 42;
    seeds.Add("answer", WindowWire::Encode(answer));
}

void AddSkins(SeedSet& seeds) {
    const BYTE rgba[2 * 2 * 4] = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 255, 255, 255, 255};
    const BYTE rgb[3 * 1 * 3] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Little-endian 5-6-5 pixels: 0xF800 red, 0x07E0 green, 0x001F blue and 0xFFFF white.
    const BYTE rgb565[2 * 2 * 2] = {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0xFF, 0xFF};
    CSkinFileWriter writer;
    writer.SetName(u"seed");
    // The second argument is the bytes per pixel, followed by width and height; their product must
    // match the array, here 4 * 2 * 2 = 16. The three records cover 4, 3 and 2 bytes a pixel.
    writer.AddRecord(1, 4, 2, 2, rgba, sizeof rgba);
    writer.AddRecord(7, 3, 3, 1, rgb, sizeof rgb);
    writer.AddRecord(9, 2, 2, 2, rgb565, sizeof rgb565);
    seeds.Add("three-records.skn", writer.GetBytes());
    // No record is added, so the file holds only what the writer puts around records.
    CSkinFileWriter empty;
    empty.SetName(u"");
    seeds.Add("no-records.skn", empty.GetBytes());
}

// Bar skins take 4 bytes a pixel only; one with a 3-byte record is refused whole.
void AddBarSkins(SeedSet& seeds) {
    // In each pixel no colour byte exceeds the alpha in the fourth byte, as premultiplied colour
    // requires: 10, 20 and 30 stay under 40.
    const BYTE premultiplied[2 * 2 * 4] = {0, 0, 128, 128, 0, 0, 0, 0, 255, 255, 255, 255, 10, 20, 30, 40};
    const BYTE strip[4 * 1 * 4] = {1, 1, 1, 255, 2, 2, 2, 255, 3, 3, 3, 255, 4, 4, 4, 255};
    const BYTE rgb[1 * 1 * 3] = {1, 2, 3};
    CSkinFileWriter bar;
    bar.SetName(u"bar");
    bar.AddRecord(1, 4, 2, 2, premultiplied, sizeof premultiplied);
    bar.AddRecord(2, 4, 4, 1, strip, sizeof strip);
    seeds.Add("bar.skn", bar.GetBytes());
    CSkinFileWriter mixed;
    mixed.SetName(u"mixed");
    // The 4-byte record comes first, so a reader going in order has already met a good record when
    // it reaches the 3-byte one.
    mixed.AddRecord(1, 4, 4, 1, strip, sizeof strip);
    mixed.AddRecord(2, 3, 1, 1, rgb, sizeof rgb);
    seeds.Add("three-byte-record.skn", mixed.GetBytes());
}

// Payloads of the box's F8 7D frames: 2E type n data, then NOT of the sum of type, n and data.
void AddCanBoxPayloads(SeedSet& seeds) {
    // For type 0x20 with data 01 01 the sum is 0x20 + 2 + 1 + 1 = 0x24 and its complement 0xDB,
    // giving 2E 20 02 01 01 DB. The leading 2E is not summed. The length is one byte, so data must
    // stay within 255 bytes.
    auto message = [](BYTE type, std::vector<BYTE> data) {
        std::vector<BYTE> m = {0x2E, type, static_cast<BYTE>(data.size())};
        unsigned sum = type + data.size();
        for (BYTE b : data)
            sum += b;
        m.insert(m.end(), data.begin(), data.end());
        m.push_back(static_cast<BYTE>(~sum));
        return m;
    };
    auto joined = [](std::initializer_list<std::vector<BYTE>> parts) {
        std::vector<BYTE> all;
        for (const auto& p : parts)
            all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    seeds.Add("key", message(0x20, {0x01, 0x01}));
    seeds.Add("rear-radar", message(0x22, {0x01, 0x02, 0x03, 0x04}));
    // The single FF stands before the message, so the 2E is not at the start of the payload.
    seeds.Add("ack-then-gear", joined({{0xFF}, message(0x24, {0x02})}));
    std::vector<BYTE> whole = message(0x21, {0x10, 0x20, 0x30});
    // The whole message is 7 bytes. The first 4 keep the length byte 3 but only one data byte, so
    // the length promises more than is present.
    seeds.Add("truncated", std::vector<BYTE>(whole.begin(), whole.begin() + 4));
}

// Phonebook and call-history cards as phones send them: 2.1 with quoted-printable and folding, 3.0.
void AddVCards(SeedSet& seeds) {
    // The name is two characters of three UTF-8 bytes each, in separate fields. The HOME number
    // also breaks after an equals sign, although its property names no encoding.
    seeds.Add("v21-qp.vcf", std::string("BEGIN:VCARD\r\nVERSION:2.1\r\n"
                                        "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E5=BC=A0;=E4=B8=89;;;\r\n"
                                        "TEL;CELL:+86 138 0000 0000\r\nTEL;HOME;VOICE:010-1234=\r\n"
                                        "5678\r\nEND:VCARD\r\n"));
    // Here a line continues when the next one starts with a space, both in a number and in the
    // encoded photo. The backslash keeps the comma as part of the surname.
    seeds.Add("v30-folded.vcf", std::string("BEGIN:VCARD\r\nVERSION:3.0\r\nN:M\\, Smith;Anna;;;\r\n"
                                            "FN:Anna Smith\r\nTEL;TYPE=WORK,VOICE:+44 20 7946\r\n 0000\r\n"
                                            "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQ\r\n AAAQABAAD\r\n"
                                            "END:VCARD\r\n"));
    // Two cards in one input, so state left from the first would show in the second. The first has
    // an empty surname, the second no name at all.
    seeds.Add("history.vcf", std::string("BEGIN:VCARD\r\nVERSION:2.1\r\nN:;Bob;;;\r\nTEL:5551234\r\n"
                                         "X-IRMC-CALL-DATETIME;MISSED:20261224T181500\r\nEND:VCARD\r\n"
                                         "BEGIN:VCARD\r\nVERSION:2.1\r\nTEL:5550000\r\n"
                                         "X-IRMC-CALL-DATETIME;DIALED:20261225T090000\r\nEND:VCARD\r\n"));
    // A soft line break at the end of a value, before the next property.
    seeds.Add("v21-qp-trailing.vcf", std::string("BEGIN:VCARD\r\nVERSION:2.1\r\n"
                                                 "N;ENCODING=QUOTED-PRINTABLE:Sm=C3=BCth;Jo=\r\nhn=\r\n"
                                                 "TEL;CELL:555\r\nEND:VCARD\r\n"));
}

// Lines of the simulator's line protocols: plain, quoted, escaped, empty words, broken quoting.
void AddCommandLines(SeedSet& seeds) {
    seeds.Add("plain", std::string_view("phone ring AB:CD:EF:12:34:56 5551234"));
    // The two empty pairs of quotes are words of their own; dropping them would move 200000 into
    // an earlier position.
    seeds.Add("quoted", std::string_view("phone track AB:CD:EF:12:34:56 \"Blue Road\" \"\" \"\" 200000"));
    // The input holds a backslash followed by n and by t, two characters each, not a real line
    // feed or tab.
    seeds.Add("escapes", std::string_view("calls 1 6 0 \"+49 151 01018\" 2 4 1 \"a\\\"b\\\\c\\n\\t\""));
    // Unlike the line above, this one holds a real tab, along with plain backslashes and a quote
    // in the middle of an unquoted word.
    seeds.Add("paths", std::string_view("storage insert usb \\ResidentFlash\\a\tb\"c"));
    // The second quote closes the word right against the x, and the third opens one that never
    // ends.
    seeds.Add("broken", std::string_view("phone add \"unclosed \\q \"x\"y"));
    static const char kWords[] = "one\0two words\0\0\"quoted\"\0back\\slash"; // words cut at zeros
    // The explicit length keeps the zeros inside the text and drops only the literal's own
    // terminator; built from the pointer alone, the view would end after the first word. Two zeros
    // in a row make an empty word.
    seeds.Add("words", std::string_view(kWords, sizeof kWords - 1));
}

// Stored phonebooks: contacts of 156 bytes, each followed by its numbers of 44.
void AddPhonebookFiles(SeedSet& seeds) {
    // Writes the lowest byte first.
    auto u32 = [](std::vector<BYTE>* out, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out->push_back(static_cast<BYTE>(v >> (8 * i)));
    };
    // Writes a fixed field of 16-bit characters, low byte first, padded with zeros. Only ASCII
    // text comes out right, and text that fills the field leaves no terminator.
    auto text = [](std::vector<BYTE>* out, const std::string& t, size_t chars) {
        for (size_t i = 0; i < chars; ++i) {
            out->push_back(i < t.size() ? static_cast<BYTE>(t[i]) : 0);
            out->push_back(0);
        }
    };
    // The contact part is 4 + 64 + 64 + 4 + 4 + 16 = 156 bytes and each number 4 + 40 = 44. The
    // count is written as given, not taken from the list, so a seed can claim numbers it does not
    // hold.
    auto contact = [&](std::vector<BYTE>* out, const std::string& name, std::vector<std::string> numbers,
                       uint32_t count) {
        u32(out, 0);
        text(out, name, 32);
        text(out, "", 32);
        u32(out, count);
        u32(out, 0);
        out->insert(out->end(), 16, 0);
        uint32_t kind = 1;
        for (const std::string& n : numbers) {
            u32(out, kind++);
            text(out, n, 20);
        }
    };
    std::vector<BYTE> two;
    contact(&two, "Ann", {"+4930123456", "030123456"}, 2);
    contact(&two, "Bob", {}, 0);
    seeds.Add("two-contacts.pb", two);
    std::vector<BYTE> past;
    // Claims 200 numbers, 8800 bytes, where only one of 44 bytes follows.
    contact(&past, "Cy", {"1"}, 200);
    seeds.Add("count-past-the-end.pb", past);
    // Cuts 24 bytes into Ann's first number: its kind and 10 of its 20 characters remain.
    seeds.Add("cut-short.pb", std::vector<BYTE>(two.begin(), two.begin() + 180));
}

// The target's first byte: level in bits 0-1, mask + 1 as (bits 2-7) % 9, larger versions in bit 7.
uint8_t QrFlags(int level, int mask, bool larger) {
    // Searches because bit 7 belongs to the mask's bits as well, so the fields cannot be set
    // independently. Level 1, mask -1, larger gives 145: 145 & 3 is 1, 145 >> 2 is 36, and 36 % 9
    // - 1 is -1. Either state of bit 7 leaves 32 values, enough for all nine remainders, so the
    // throw needs a level outside 0 to 3 or a mask outside -1 to 7.
    for (int b = 0; b < 256; ++b)
        if ((b & 3) == level && (b >> 2) % 9 - 1 == mask && ((b & 0x80) != 0) == larger)
            return static_cast<uint8_t>(b);
    throw std::logic_error("no QR flags byte for that level and mask");
}

// The second byte is the smallest version.
void AddQrInputs(SeedSet& seeds) {
    auto with = [](uint8_t flags, uint8_t version, const std::string& text) {
        // The braces make a string of exactly two characters, so a zero flag or version byte is
        // kept.
        return std::string{static_cast<char>(flags), static_cast<char>(version)} + text;
    };
    seeds.Add("numeric", with(QrFlags(1, -1, true), 0, "0123456789012345"));
    seeds.Add("alphanumeric", with(QrFlags(2, 3, true), 2, "HELLO WORLD $%*+-./:"));
    seeds.Add("bytes", with(QrFlags(0, -1, false), 4, "https://example.org/velmora?x=1"));
    // Three two-byte Shift JIS characters, all within the ranges that QR Kanji mode can hold.
    seeds.Add("kanji", with(QrFlags(3, 5, true), 0, "\x93\x5F\xE4\xAA\x88\x9F"));
    // Capitals, digits, small letters and a Kanji character in one text, so no single compact mode
    // fits it all.
    seeds.Add("mixed", with(QrFlags(1, 0, true), 1, "ABC123456789abc\x93\x5F"));
}

// A receiver's second, a void fix, a corrupt checksum, a cut line, an oversized one and noise.
void AddNmeaLines(SeedSet& seeds) {
    // The checksum is the XOR of the characters between the dollar sign and the star, as two hex
    // digits. An XOR of bytes stays below 256, so both table indexes stay within 0 to 15.
    auto line = [](const std::string& body) {
        unsigned sum = 0;
        for (char c : body)
            sum ^= static_cast<unsigned char>(c);
        const char* hex = "0123456789ABCDEF";
        return "$" + body + "*" + hex[sum >> 4] + hex[sum & 15] + "\r\n";
    };
    std::string rmc = line("GPRMC,081500.50,A,5230.000,N,01322.500,E,027.0,0.0,271226,,,A");
    std::string gga = line("GNGGA,081500.50,5230.000,N,01322.500,E,1,08,0.9,100.0,M,47.0,M,,");
    seeds.Add("second", "\x07" + rmc + gga);
    seeds.Add("void",
              "\x03" + line("GPRMC,081501,V,,,,,,,271226,,,N") + line("GPGGA,081501,,,,,0,00,,,M,,M,,"));
    std::string corrupt = rmc;
    // Index 12 is the last digit of the seconds, so the time reads 081509.50 while the checksum
    // still belongs to 081500.50.
    corrupt[12] = '9';
    seeds.Add("corrupt", "\x01" + corrupt + gga);
    // The first 30 characters end after the N of the latitude, with no line end, so the next
    // sentence's dollar sign arrives in the middle of a line.
    seeds.Add("cut", "\x05" + rmc.substr(0, 30) + gga);
    // 150 digits make a line far beyond the 82 characters NMEA allows; the good sentence after it
    // shows whether reading recovers.
    seeds.Add("oversized", "\x09$GPRMC," + std::string(150, '1') + "\r\n" + rmc);
    // The length of 21 is needed because the second byte is zero and would otherwise end the
    // string.
    seeds.Add("noise", std::string("\x02\x00\xff$$**\r\n$GPGGA,*00\r\n", 21) + rmc);
    // Numbers past their fields' bounds: a satellite count that would overflow, a latitude past the pole.
    seeds.Add("bounds", "\x04" +
                            line("GPGGA,081501,4807.038,N,01131.000,E,1,11111111111,0.9,545.4,M,46.9,M,,") +
                            line("GPGGA,081501,9999.999,N,99999.999,E,1,08,0.9,545.4,M,46.9,M,,") + rmc);
}

// A 16-bit mono PCM file with the chunks given after the format.
std::string Wav(const std::string& afterFormat, unsigned tag = 1) {
    auto u16 = [](unsigned v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; };
    auto u32 = [&](unsigned v) { return u16(v & 0xFFFF) + u16(v >> 16); };
    // The 16 counts the fields after it: 2 + 2 + 4 + 4 + 2 + 2. The rates must agree: one channel
    // of 16 bits gives 2 bytes a frame, and 8000 frames a second give 16000 bytes.
    const std::string fmt = "fmt " + u32(16) + u16(tag) + u16(1) + u32(8000) + u32(16000) + u16(2) + u16(16);
    const std::string body = "WAVE" + fmt + afterFormat;
    // The RIFF size leaves out its own 8 leading bytes: for the plain file it is 4 + 24 + 16 = 44,
    // in a file of 52.
    return "RIFF" + u32(static_cast<unsigned>(body.size())) + body;
}

void AddWavFiles(SeedSet& seeds) {
    // Four samples, 1, 32767, -32768 and 16, so both ends of the range occur. The length 16 keeps
    // the zeros in the literal.
    const std::string data = std::string("data\x08\0\0\0\x01\x00\xff\x7f\x00\x80\x10\x00", 16);
    seeds.Add("pcm", Wav(data));
    // The chunk has an odd size of 3, so a pad byte follows it that the size does not count. A
    // reader that forgets the pad looks for the data chunk one byte early.
    seeds.Add("list-first", Wav(std::string("LIST\x03\0\0\0abc\0", 12) + data));
    // Format tag 3 means floating-point samples, though the other fields still describe 16-bit
    // ones.
    seeds.Add("float", Wav(data, 3));
    // The chunk announces 0x1000 bytes, but only 2 follow.
    seeds.Add("cut", Wav(std::string("data\x00\x10\0\0", 8) + "\x01\x00"));
    // The size is 0xFFFFFFF0. The chunk's contents start at offset 44, and 44 plus that size wraps
    // in 32 bits to 28, back inside the file.
    seeds.Add("oversized", Wav(std::string("LIST\xf0\xff\xff\xff", 8) + data));
}

} // namespace

// Each group of seeds belongs to the target named just before it, so a call moved away from its
// Target line would file its seeds under another target.
void AddProtocolSeeds(SeedSet& seeds) {
    seeds.Target("mcu_frame_parser_fuzz");
    AddMcuFrames(seeds);
    seeds.Target("window_wire_fuzz");
    AddWindowFrames(seeds);
    seeds.Target("skin_file_fuzz");
    AddSkins(seeds);
    seeds.Target("smart_bar_skin_fuzz");
    AddBarSkins(seeds);
    seeds.Target("can_box_walker_fuzz");
    AddCanBoxPayloads(seeds);
    seeds.Target("vcard_decoder_fuzz");
    AddVCards(seeds);
    seeds.Target("command_words_fuzz");
    AddCommandLines(seeds);
    seeds.Target("qr_encoder_fuzz");
    AddQrInputs(seeds);
    seeds.Target("phonebook_record_fuzz");
    AddPhonebookFiles(seeds);
    seeds.Target("nmea_reader_fuzz");
    AddNmeaLines(seeds);
    seeds.Target("wav_header_fuzz");
    AddWavFiles(seeds);
}
