/*
 * Builds three tables of inputs, each with the outcome expected of its reader. PackageCases starts
 * with valid packages and passes one list through the Add helpers, each of which varies one aspect
 * of a package. BitmapCases builds most pictures from shapes and makes the rest by cutting or
 * patching a tiny one; ChecksumCases pairs an image with checksum texts. The names become file
 * names when the corpus is written, so a repeated name within a table would overwrite an earlier
 * case.
 */
#include "UpdateCases.h"

#include <cstdio>

#include "base/Crc32.h"

namespace {

// 31 shares no factor with 256, so the bytes repeat only after 256 of them; different seeds give
// different contents. With seed 1, byte 9 is 280, stored as 24.
Bytes Filled(size_t n, uint8_t seed) {
    Bytes bytes(n);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<uint8_t>(seed + i * 31);
    return bytes;
}

const Bytes kEboot = Filled(40, 1);
const std::u16string kEbootName = u"EBOOT.nb0";

// One valid entry after the header, for cuts and single-field damage.
PackageBuilder OneEntry() {
    // The package is 12 + 4 + 18 + 4 + 8 + 4 = 50 bytes.
    return PackageBuilder().Header(1).Entry(kEbootName, Filled(8, 9));
}

// Copies the builder's bytes, so a temporary builder will do. Among the errors, 2 goes with data
// that ends too soon, 5 with a wrong or cut magic, 6 with a length out of range and 7 with a check
// value that does not match.
PackageCase Case(std::string name, const PackageBuilder& package, int error, bool installs) {
    return {std::move(name), package.Get(), error, installs};
}

void AddCuts(std::vector<PackageCase>& cases) {
    const Bytes whole = OneEntry().Get();
    // From 3 bytes on the magic is whole, so each cut up to 49 must be reported as data that ends
    // too soon; the shorter cuts below fail on the magic instead.
    for (size_t cut = 3; cut < whole.size(); ++cut)
        cases.push_back(
            {"cut-at-" + std::to_string(cut), Bytes(whole.begin(), whole.begin() + cut), 2, false});
    cases.push_back({"cut-at-0", {}, 5, false});
    cases.push_back({"cut-at-2", Bytes(whole.begin(), whole.begin() + 2), 5, false});
}

void AddNameLengths(std::vector<PackageCase>& cases) {
    const Bytes name = PackageBuilder::Utf16(kEbootName), data = Filled(8, 9);
    // The check value is worked out from the bytes really stored, so the length field is the only
    // thing that can be wrong.
    auto raw = [&](int32_t length, const Bytes& bytes) {
        return PackageBuilder().Header(1).RawEntry(length, bytes, 8, data,
                                                   PackageBuilder::EntryCrc(bytes, data));
    };
    cases.push_back(Case("name-length-0", raw(0, {}), 6, false));
    // 19 bytes: the name and half a unit more. The entry must still count as the image, since it
    // is the only one and the case installs.
    Bytes odd = name;
    odd.push_back('!');
    cases.push_back(Case("name-length-odd", raw(static_cast<int32_t>(odd.size()), odd), 0, true));
    // The limit is 510 bytes, 255 units. An odd length gets one byte more from the resize: 511 is
    // 255 units and an 'a'. The image entry after it lets an accepted long name end in an install,
    // as the long name by itself delivers nothing.
    for (int32_t length : {510, 511, 512, 513}) {
        Bytes longName = PackageBuilder::Utf16(std::u16string(static_cast<size_t>(length) / 2, u'a'));
        longName.resize(static_cast<size_t>(length), 'a');
        PackageBuilder package = PackageBuilder().Header(2).RawEntry(
            length, longName, 8, data, PackageBuilder::EntryCrc(longName, data));
        package.Entry(kEbootName, kEboot);
        cases.push_back(
            Case("name-length-" + std::to_string(length), package, length <= 510 ? 0 : 6, length <= 510));
    }
    // Error 6, not 2: the length must be refused for its range before the reader looks for that
    // many bytes.
    cases.push_back(Case("name-length-max", raw(0x7FFFFFFF, name), 6, false));
    cases.push_back(Case("name-length-negative", raw(-2, name), 6, false));
}

void AddDataLengths(std::vector<PackageCase>& cases) {
    const Bytes name = PackageBuilder::Utf16(kEbootName), data = Filled(8, 9);
    auto raw = [&](int32_t length) {
        // 18 is the name's size in bytes, 9 units of 2.
        return PackageBuilder().Header(1).RawEntry(18, name, length, data,
                                                   PackageBuilder::EntryCrc(name, data));
    };
    cases.push_back(Case("data-length-0", PackageBuilder().Header(1).RawEntry(18, name, 0, {}, 1), 6, false));
    cases.push_back(Case("data-length-negative", raw(-8), 6, false));
    // After the length come 8 data bytes and a 4-byte check value. Reading 9 succeeds but leaves 3
    // bytes for the check value, so the data ends too soon.
    cases.push_back(Case("data-length-past-end", raw(9), 2, false));
    cases.push_back(Case("data-length-huge", raw(0x7FFFFFF0), 2, false));
}

void AddCheckValues(std::vector<PackageCase>& cases) {
    const Bytes name = PackageBuilder::Utf16(kEbootName), data = Filled(8, 9);
    // A stored 0 is compared like any other value; it does not mean that there is no check value.
    cases.push_back(Case("crc-0", PackageBuilder().Header(1).RawEntry(18, name, 8, data, 0), 7, false));
    cases.push_back(Case("crc-plus-1", PackageBuilder().Header(1).Entry(kEbootName, data, 1), 7, false));
    cases.push_back(Case("crc-minus-1", PackageBuilder().Header(1).Entry(kEbootName, data, -1), 7, false));
    // Damage after a good entry: the first is checked, nothing is delivered.
    cases.push_back(Case("crc-second-entry",
                         PackageBuilder().Header(2).Entry(kEbootName, kEboot).Entry(u"manifest.bin", data, 1),
                         7, false));
}

void AddCounts(std::vector<PackageCase>& cases) {
    cases.push_back(Case("bad-magic", PackageBuilder().Header(1, "INZ").Entry(kEbootName, kEboot), 5, false));
    // The count rules, not the bytes that follow: with 0 or a negative count the entry is not
    // read, which is no error but installs nothing.
    cases.push_back(Case("count-0", PackageBuilder().Header(0).Entry(kEbootName, kEboot), 0, false));
    cases.push_back(Case("count-negative", PackageBuilder().Header(-1).Entry(kEbootName, kEboot), 0, false));
    // One entry passes, then the reader finds no bytes for the second. A huge count must end the
    // same way.
    cases.push_back(Case("count-beyond", PackageBuilder().Header(2).Entry(kEbootName, kEboot), 2, false));
    cases.push_back(
        Case("count-huge", PackageBuilder().Header(0x7FFFFFFF).Entry(kEbootName, kEboot), 2, false));
    // Neither name is one that gets installed. The second has a check value off by 5 and still
    // gives no error, so a skipped entry's check value must not be enforced.
    cases.push_back(Case("only-skipped",
                         PackageBuilder().Header(2).Entry(u"res.bin", kEboot).Entry(u"notes.txt", kEboot, 5),
                         0, false));
}

void AddConfigSizes(std::vector<PackageCase>& cases) {
    // One byte less and one more than the 254 that OemCfg writes. Neither is a package error, yet
    // a configuration of the wrong size must stop the install even with a good image beside it.
    for (size_t size : {253, 255}) {
        Bytes cfg = OemCfg("V-BAD", 1);
        cfg.resize(size, 0);
        cases.push_back(Case("oem-cfg-" + std::to_string(size),
                             PackageBuilder().Header(2).Entry(kEbootName, kEboot).Entry(u"oem.cfg", cfg), 0,
                             false));
    }
}

void AddHostileNames(std::vector<PackageCase>& cases) {
    // The last name is given its length, 9 + 1 + 1 = 11 units; without it the string would end at
    // the NUL and be the plain image name.
    const std::pair<const char*, std::u16string> names[] = {
        {"name-dotdot", u"..\\..\\Windows\\x"},
        {"name-bt-database", u"\\ResidentFlash\\dll\\ESIBT.ddb"},
        {"name-etc-passwd", u"/etc/passwd"},
        {"name-with-nul", std::u16string(u"EBOOT.nb0\0x", 11)}};
    for (const auto& [label, name] : names) {
        // Each name is tried alone, where nothing may be delivered, and beside a good image, which
        // must still install. The odd name is thus passed over without an error.
        cases.push_back(Case(std::string(label), PackageBuilder().Header(1).Entry(name, kEboot), 0, false));
        cases.push_back(Case(std::string(label) + "-beside-image",
                             PackageBuilder().Header(2).Entry(name, kEboot).Entry(kEbootName, kEboot), 0,
                             true));
    }
}

} // namespace

// The version takes up to 32 bytes with zeros after it, and bytes 32 to 35 stay zero, so even a
// full-length version is followed by a zero. Longer text is cut.
Bytes OemCfg(const std::string& versionId, uint8_t eraseFlash) {
    Bytes cfg(254, 0);
    for (size_t i = 0; i < versionId.size() && i < 32; ++i)
        cfg[i] = static_cast<uint8_t>(versionId[i]);
    cfg[36] = eraseFlash;
    // Filler that differs from byte to byte: byte 37 is 0xC5, and the value wraps to 0 at byte 96.
    for (size_t i = 37; i < cfg.size(); ++i)
        cfg[i] = static_cast<uint8_t>(0xA0 + i);
    return cfg;
}

Bytes ValidPackage() {
    // The header's 6 must match the entries below, or the last ones would go unread. "readme.txt"
    // has a check value off by 3 on purpose: an unknown entry must not spoil the package.
    return PackageBuilder()
        .Header(6)
        .Entry(u"oem.cfg", OemCfg("VELMORA-2.1.7", 1))
        .Entry(u"EBOOT.nb0", kEboot)
        .Entry(u"startup.raw", Filled(64, 3))
        .Entry(u"manifest.bin", Filled(300, 5))
        .Entry(u"res.bin", Filled(16, 7))
        .Entry(u"readme.txt", Filled(10, 8), 3)
        .Get();
}

std::vector<PackageCase> PackageCases() {
    // The valid packages show that names match in any case, that a single image is enough even
    // with one byte of data, and that an unknown entry with a wrong check value does no harm.
    std::vector<PackageCase> cases = {
        {"valid-all", ValidPackage(), 0, true},
        Case("valid-mixed-case",
             PackageBuilder()
                 .Header(3)
                 .Entry(u"OEM.CFG", OemCfg("MIXED", 0))
                 .Entry(u"Eboot.NB0", kEboot)
                 .Entry(u"MANIFEST.bin", Filled(20, 2)),
             0, true),
        Case("valid-image-only", PackageBuilder().Header(1).Entry(u"manifest.bin", Filled(1, 0)), 0, true),
        Case("valid-res-and-unknown",
             PackageBuilder()
                 .Header(3)
                 .Entry(u"res.bin", kEboot)
                 .Entry(u"x.dat", Filled(5, 1), 9)
                 .Entry(kEbootName, kEboot),
             0, true)};
    AddCuts(cases);
    AddNameLengths(cases);
    AddDataLengths(cases);
    AddCheckValues(cases);
    AddCounts(cases);
    AddConfigSizes(cases);
    AddHostileNames(cases);
    return cases;
}

std::vector<BitmapCase> BitmapCases(int32_t width, int32_t height) {
    // Sets the asked size before the change runs, so that a change can override it.
    auto shape = [&](auto change) {
        BitmapShape s;
        s.width = width, s.height = height;
        change(s);
        return s;
    };
    struct Plan {
        const char* name;
        BitmapShape shape;
        const char* refusal;
        bool logo;
    };
    // A logo needs the exact size and rows stored bottom up; "wide-801", "top-down" and
    // "small-5x3" are readable pictures that fail only that. The row cases scale with the height:
    // at 480, "lies-about-size" stores 240 rows and "one-row-short" 479.
    const Plan plans[] = {
        {"valid-24", shape([](BitmapShape&) {}), "", true},
        {"valid-32", shape([](BitmapShape& s) { s.bitCount = 32; }), "", true},
        {"valid-info-108", shape([](BitmapShape& s) { s.infoBytes = 108; }), "", true},
        {"valid-info-124", shape([](BitmapShape& s) { s.infoBytes = 124; }), "", true},
        {"palette-24", shape([](BitmapShape& s) { s.paletteEntries = 16; }), "", true},
        {"wide-801", shape([&](BitmapShape& s) { s.width = width + 1; }), "", false},
        {"top-down", shape([&](BitmapShape& s) { s.height = -height; }), "", false},
        {"small-5x3", shape([](BitmapShape& s) { s.width = 5, s.height = 3; }), "", false},
        {"lies-about-size", shape([&](BitmapShape& s) { s.rowsWritten = height / 2; }), "pixels-outside",
         false},
        {"one-row-short", shape([&](BitmapShape& s) { s.rowsWritten = height - 1; }), "pixels-outside",
         false},
        {"compressed", shape([](BitmapShape& s) { s.compression = 1; }), "compressed", false},
        {"bitfields-32", shape([](BitmapShape& s) { s.bitCount = 32, s.compression = 3; }), "compressed",
         false},
        {"bits-16", shape([](BitmapShape& s) { s.bitCount = 16; }), "bit-count", false},
        {"bits-8-palette", shape([](BitmapShape& s) { s.bitCount = 8, s.paletteEntries = 256; }), "bit-count",
         false},
        {"os2-header", shape([](BitmapShape& s) { s.infoBytes = 12, s.width = 4, s.height = 4; }),
         "info-header", false},
        {"width-0", shape([](BitmapShape& s) { s.width = 0; }), "size", false},
        {"height-0", shape([](BitmapShape& s) { s.height = 0; }), "size", false},
    };
    std::vector<BitmapCase> cases;
    for (const Plan& plan : plans)
        cases.push_back({plan.name, BitmapBuilder::Build(plan.shape), plan.refusal, plan.logo});
    // 2 by 2 at 24 bits: the pixels start at 54 and take two rows of 8 bytes, 70 bytes in all. The
    // cuts at 30 and 10 fall inside the 40-byte info header and the 14-byte file header.
    Bytes small = BitmapBuilder::Build(shape([](BitmapShape& s) { s.width = 2, s.height = 2; }));
    cases.push_back({"cut-in-info-header", Bytes(small.begin(), small.begin() + 30), "short", false});
    cases.push_back({"cut-in-file-header", Bytes(small.begin(), small.begin() + 10), "short", false});
    Bytes notBitmap = small;
    notBitmap[0] = 'P';
    cases.push_back({"not-bitmap", notBitmap, "not-bitmap", false});
    Bytes hugeInfo = small;
    // Bytes 14 to 17 are the info header's size, low byte first, here 0xFFFFFFF0.
    hugeInfo[14] = 0xF0, hugeInfo[15] = hugeInfo[16] = hugeInfo[17] = 0xFF;
    cases.push_back({"info-header-past-end", hugeInfo, "info-header", false});
    Bytes farPixels = small;
    // The pixel offset becomes 0x7FFFFFF0; adding the 16 pixel bytes gives 0x80000000, just past
    // what a signed 32-bit number holds.
    farPixels[10] = 0xF0, farPixels[11] = farPixels[12] = 0xFF, farPixels[13] = 0x7F;
    cases.push_back({"pixel-offset-past-end", farPixels, "pixels-outside", false});
    Bytes insidePixels = small;
    // 20 + 16 = 36 is within the 70 bytes, so a test against the file's end alone would accept it.
    // The offset must also lie past the headers, which end at 54.
    insidePixels[10] = 20;
    cases.push_back({"pixel-offset-in-header", insidePixels, "pixels-outside", false});
    return cases;
}

std::vector<ChecksumCase> ChecksumCases() {
    const Bytes image = Filled(300, 11);
    char upper[16], lower[16];
    const unsigned crc = CalcCRC32(0, image.data(), image.size());
    std::snprintf(upper, sizeof upper, "%08X", crc);
    std::snprintf(lower, sizeof lower, "%08x", crc);
    // The match is by case, so "lower-case" passes only if the value has no letters; comparing the
    // two texts keeps that right for any image. "cut-short" has 5 of the 8 digits. No bytes give a
    // CRC of 0, so the empty image passes with eight zeros, even without a line end.
    return {
        {"valid", image, std::string("MCU image\r\nCRC32: ") + upper + "\r\n", false, true},
        {"lower-case", image, std::string("CRC32: ") + lower + "\r\n", false, std::string(upper) == lower},
        {"cut-short", image, std::string("CRC32: ") + std::string(upper).substr(0, 5), false, false},
        {"missing", image, "", true, false},
        {"empty-image", {}, "CRC32: 00000000", false, true}};
}
