// Texts, settings values, update files, unit paths, touch records and OEM sectors, each in the input
// layout its fuzz target reads.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>

#include "base/AppConfigField.h"
#include "base/Crc32.h"
#include "base/GbkTable.h"
#include "fixtures/TouchRecord.h"
#include "Seeds.h"
#include "vehicle/OemSector.h"
#include "winstring.h"

using namespace std::string_literals;

namespace {

// Keeps the low 16 bits and drops the rest without an error, so callers must pass values below
// 65536 where the number matters.
void Put16(Bytes* out, uint32_t v) {
    out->push_back(static_cast<uint8_t>(v));
    out->push_back(static_cast<uint8_t>(v >> 8));
}

// The low half goes first, which makes all four bytes little-endian: 750 becomes EE 02 00 00.
void Put32(Bytes* out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

void Append(Bytes* out, std::string_view bytes) {
    out->insert(out->end(), bytes.begin(), bytes.end());
}

// A character beyond U+FFFF is already two units in the text and goes out as its surrogate pair.
// The terminator is one zero unit, two bytes.
Bytes Utf16Le(const std::u16string& text, bool terminated) {
    Bytes out;
    for (char16_t c : text)
        Put16(&out, c);
    if (terminated)
        Put16(&out, 0);
    return out;
}

// GBK bytes of a text, from the program's own table.
std::string Gbk(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        // The table is reached by index, from Unicode to index and from index to the two-byte
        // code, which is stored lead byte first. A code of 0 means no entry, and the throw keeps a
        // seed with a hole in it from being written.
        unsigned short code = TableIndexToGB(UnicodeToGBIndex(c));
        if (!code)
            throw std::runtime_error("a character the GBK table lacks");
        out += static_cast<char>(code >> 8);
        out += static_cast<char>(code & 0xFF);
    }
    return out;
}

// Input: the output capacity (16 bits), then the text.
void AddTexts(SeedSet& seeds) {
    auto with = [](uint16_t count, std::string_view text) {
        Bytes b;
        Put16(&b, count);
        Append(&b, text);
        return b;
    };
    // The text has UTF-8 characters of one, two, three and four bytes; the last is a surrogate
    // pair in UTF-16.
    seeds.Add("utf8", with(64, velmora::Utf16ToUtf8(u"Gr\u00fc\u00dfe \u4e2d\u6587 \u2713 \U0001F600")));
    seeds.Add("gbk", with(32, Gbk(u"\u4e2d\u6587\u6b4c\u66f2 Radio 1")));
    seeds.Add("cp1251", with(16, "\xCF\xF0\xE8\xE2\xE5\xF2, \xA8\xB8 \x80\x98\xFF"));
    // E4 B8 are the first two bytes of a three-byte UTF-8 character, so the text ends inside it.
    seeds.Add("cut-short", with(3, "ab\xE4\xB8"));
    // The length 6 is given because a view made from the literal alone would stop at the NUL and
    // lose the two bytes after it.
    seeds.Add("nul-inside", with(40, std::string_view("abc\0\xD6\xD0", 6)));
}

// Returns the member's position in AppConfigFields, so the seeds follow the order of that table
// and have to be made again when it changes. A name that is not there throws instead of yielding a
// wrong index.
size_t FieldIndex(const std::u16string& name) {
    std::span<const AppConfigField> fields = AppConfigFields();
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name == name)
            return i;
    throw std::runtime_error("no settings member " + velmora::Utf16ToUtf8(name));
}

// Input: per value the member's index, the type, the size and the bytes.
void AddSettings(SeedSet& seeds) {
    auto value = [](Bytes* out, const std::u16string& name, uint8_t type, const Bytes& bytes) {
        // The index and the size get one byte each, so a value may have at most 255 bytes. The
        // longest here is the logo path: 23 characters and a terminator, 48 bytes.
        out->push_back(static_cast<uint8_t>(FieldIndex(name)));
        out->push_back(type);
        out->push_back(static_cast<uint8_t>(bytes.size()));
        out->insert(out->end(), bytes.begin(), bytes.end());
    };
    auto dword = [](uint32_t v) {
        Bytes b;
        Put32(&b, v);
        return b;
    };
    Bytes typical;
    value(&typical, u"idLanguage", REG_DWORD, dword(11));
    value(&typical, u"strLogoName", REG_SZ, Utf16Le(u"\\ResidentFlash\\logo.bmp", true));
    value(&typical, u"fBackLuminance", REG_DWORD, dword(750));
    value(&typical, u"iGEQ", REG_BINARY, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    value(&typical, u"idMediaCategory", REG_DWORD, dword(0));
    seeds.Add("typical", typical);
    // Each value breaks one expectation: a DWORD of three bytes, a string without a terminator,
    // one ending in half a unit, numbers stored as binary or as text, a DWORD with only its top
    // bit set, and a multi-string with one closing zero unit where the format has two.
    Bytes odd;
    value(&odd, u"idFont", REG_DWORD, {1, 2, 3});
    value(&odd, u"strNaviPath", REG_EXPAND_SZ, Utf16Le(u"no terminator", false));
    value(&odd, u"strOwnerName", REG_SZ, {'a', 0, 'b'});
    value(&odd, u"dwKeyVolt", REG_BINARY, {1, 2, 3});
    value(&odd, u"iTimeZone", REG_SZ, dword(5));
    value(&odd, u"fUITransparency", REG_DWORD, dword(0x80000000));
    value(&odd, u"strSkinFileName", REG_MULTI_SZ, Utf16Le(u"a", true));
    seeds.Add("wrong-types-and-sizes", odd);
}

// Input: where the update ends (16 bits), the update, then the checksum file.
void AddUpdateFiles(SeedSet& seeds) {
    auto with = [](std::string_view update, std::string_view checksum) {
        Bytes b;
        // The update's length is also the offset where the checksum text starts after these two
        // bytes. It has to stay below 65536, or the split would fall in the wrong place.
        Put16(&b, static_cast<uint32_t>(update.size()));
        Append(&b, update);
        Append(&b, checksum);
        return b;
    };
    // The s suffix keeps the whole literal; without it the string would end at the \x00 and lose "
    // image".
    const std::string update = "\x02MCU firmware 1.0\r\n\x1a\xff\x00 image"s;
    // Eight digits and the NUL. %08X pads with zeros, so a small checksum still fills all eight.
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08X",
                  static_cast<unsigned>(CalcCRC32(0, update.data(), update.size())));
    seeds.Add("valid", with(update, std::string("version 1\r\nCRC32: ") + digits + "\r\n"));
    // The first tag is well formed but has zeros for its checksum, and the right value comes
    // second.
    seeds.Add("second-tag", with(update, std::string("CRC32: 00000000\r\nCRC32: ") + digits));
    std::string lower = digits;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    seeds.Add("lower-case", with(update, "CRC32: " + lower));
    // Four digits where the format has eight.
    seeds.Add("cut-off", with(update, "CRC32: 1234"));
}

// Input: a form byte (even: UTF-8, odd: UTF-16LE), then the path.
void AddUnitPaths(SeedSet& seeds) {
    const struct {
        const char* name;
        std::u16string path;
    } paths[] = {
        {"song", u"\\ResidentFlash\\Music\\Song.mp3"},
        {"case", u"\\usb disk\\mcu.BIN"},
        {"two-cases", u"/Temp/a.TXT"},
        {"link-inside", u"\\ResidentFlash\\Inside\\Music"},
        {"link-outside", u"\\ResidentFlash\\Outside\\etc\\passwd"},
        {"link-platform", u"\\ResidentFlash\\Platform\\registry.db"},
        {"dangling", u"\\ResidentFlash\\Dangling\\x"},
        {"loop", u"\\USB Disk\\Loop\\A.TXT"},
        {"platform", u"\\.VELMORA\\registry.db"},
        {"climb", u"\\ResidentFlash\\..\\..\\etc"},
        {"drive", u"C:\\Windows"},
        {"new", u"ResidentFlash\\New Folder\\new.txt"},
        {"root", u"\\"},
    };
    // Every path is written in both forms, so 13 entries give 26 files.
    for (const auto& p : paths) {
        // The form byte is built with a count because a plain "\0" literal would make an empty
        // string and the path would lose its first byte.
        seeds.Add(std::string(p.name) + ".utf8", std::string(1, '\0') + velmora::Utf16ToUtf8(p.path));
        // The braces make one byte of value 1, the odd form. The path has no terminator and ends
        // with the input.
        Bytes wide{1};
        Bytes units = Utf16Le(p.path, false);
        wide.insert(wide.end(), units.begin(), units.end());
        seeds.Add(std::string(p.name) + ".utf16", wide);
    }
}

// Copies the record as it lies in memory, so the seeds have the size and layout of the TouchMsg
// this program was built with.
Bytes TouchBytes(uint8_t status, int32_t x, int32_t y, uint8_t channel = 1) {
    TouchMsg msg = TouchRecord(status, x, y, channel);
    Bytes b(sizeof msg);
    std::memcpy(b.data(), &msg, sizeof msg);
    return b;
}

// Input: a sink count, per sink its id and flags (bit 1: every record, bit 7: no record), then records.
void AddTouches(SeedSet& seeds) {
    // sinks already holds the count and the id and flags pairs; the count must match the pairs, as
    // nothing here checks it.
    auto with = [](const Bytes& sinks, std::initializer_list<Bytes> records) {
        Bytes b = sinks;
        for (const Bytes& r : records)
            b.insert(b.end(), r.begin(), r.end());
        return b;
    };
    seeds.Add("tap", with({1, 3, 2},
                          {TouchBytes('/', 100, 200), TouchBytes('.', 101, 202), TouchBytes(' ', 101, 202)}));
    seeds.Add("two-sinks", with({2, 5, 2, 1, 2}, {TouchBytes('.', 10, 10), TouchBytes('x', 12, 11),
                                                  TouchBytes('O', 12, 11), TouchBytes('.', 0, 0)}));
    // A move with no touch down is no touch: the '.' after it starts one.
    seeds.Add("stray-move-then-dot", with({1, 3, 2}, {TouchBytes('x', 5, 5), TouchBytes('.', 6, 6),
                                                      TouchBytes('.', 7, 7), TouchBytes(' ', 7, 7)}));
    // Sinks 4, 4 and 0 with flags 0, 2 and 0x82: an id registered twice, and a sink with bits 1
    // and 7 both set.
    seeds.Add("same-id", with({3, 4, 0, 4, 2, 0, 0x82}, {TouchBytes('/', 1, 1, 2), TouchBytes(0xFF, 0, 0)}));
}

// Input: a flags byte (1: reads fail, 2: reads short, 4: writes fail), four record values, the sector.
void AddOemSectors(SeedSet& seeds) {
    OemSector sector = {};
    // The literal offers 32 characters and its NUL, so VersionID must not grow past 33 bytes or
    // the copy would read beyond it.
    std::memcpy(sector.VersionID, "VELMORA-CAR-UNIT-1.0.0-BUILD-042", sizeof sector.VersionID);
    sector.RVChannel = 1;
    sector.ColorSignal = 2;
    sector.Backlight = 7;
    sector.LCDGamma = 20;
    sector.PowerStatus = 1;
    sector.SGImageInfo = {1, 0x40, 0x2000};
    for (size_t i = 0; i < sizeof sector.Reserved; ++i)
        sector.Reserved[i] = static_cast<BYTE>(i * 7);
    // Reads sector by reference when called, so the sector must be filled before the seeds below
    // are added.
    auto with = [&](uint8_t flags, std::initializer_list<uint32_t> values) {
        Bytes b{flags};
        for (uint32_t v : values)
            Put32(&b, v);
        const auto* bytes = reinterpret_cast<const uint8_t*>(&sector);
        b.insert(b.end(), bytes, bytes + sizeof sector);
        return b;
    };
    seeds.Add("changed", with(0, {21, 2, 9, 0}));
    // These repeat the sector's LCDGamma, ColorSignal, Backlight and PowerStatus, in that order.
    // The "changed" seed differs in all but the second.
    seeds.Add("unchanged", with(0, {20, 2, 7, 1}));
    // The low byte of 0x101 alone equals the sector's PowerStatus of 1, but the full value does
    // not.
    seeds.Add("write-fails", with(4, {20, 3, 7, 0x101}));
    seeds.Add("read-fails", with(1, {0, 0, 5, 0}));
    seeds.Add("read-short", with(2, {20, 2, 7, 1}));
}

} // namespace

// Each Target call must stand directly before its own seeds, or they would land in the previous
// target's folder.
void AddSystemSeeds(SeedSet& seeds) {
    seeds.Target("text_encoding_fuzz");
    AddTexts(seeds);
    seeds.Target("app_config_fuzz");
    AddSettings(seeds);
    seeds.Target("mcu_update_file_fuzz");
    AddUpdateFiles(seeds);
    seeds.Target("unit_path_fuzz");
    AddUnitPaths(seeds);
    seeds.Target("touch_record_fuzz");
    AddTouches(seeds);
    seeds.Target("oem_sector_fuzz");
    AddOemSectors(seeds);
}
