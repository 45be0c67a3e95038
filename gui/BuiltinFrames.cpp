/*
 * Builds the two frame pictures as small uncompressed TIFF files in memory and adds them to the
 * program's resources. TiffFile writes header, directory and pixels strictly in file order,
 * because the offsets stored early are fixed numbers that the later bytes must meet. Register
 * calls it for an id that FindResource does not find.
 */
#include "BuiltinFrames.h"

#include "velmora/Resources.h"

namespace {

struct FrameColours {
    BYTE edge[4];
    BYTE inside[4];
};

// The inside is a translucent shade so the frame darkens what it is drawn over.
bool ColoursOf(UINT idResource, FrameColours* pColours) {
    if (idResource == CBuiltinFrames::kLightFrame) {
        *pColours = {{230, 230, 230, 255}, {0, 0, 0, 128}};
        return true;
    }
    if (idResource == CBuiltinFrames::kBlueFrame) {
        *pColours = {{40, 120, 230, 255}, {0, 16, 48, 160}};
        return true;
    }
    return false;
}

void Put16(std::vector<BYTE>* pOut, UINT v) {
    pOut->push_back(static_cast<BYTE>(v));
    pOut->push_back(static_cast<BYTE>(v >> 8));
}

void Put32(std::vector<BYTE>* pOut, UINT v) {
    Put16(pOut, v & 0xFFFF);
    Put16(pOut, v >> 16);
}

// One directory entry holding a single SHORT (type 3) or LONG (type 4).
void PutEntry(std::vector<BYTE>* pOut, UINT tag, UINT type, UINT value) {
    Put16(pOut, tag);
    Put16(pOut, type);
    Put32(pOut, 1);
    // A SHORT fills the first two bytes of the four-byte value field; two zero bytes follow to
    // keep the entry at 12 bytes.
    if (type == 3) {
        Put16(pOut, value);
        Put16(pOut, 0);
    } else {
        Put32(pOut, value);
    }
}

} // namespace

std::vector<BYTE> CBuiltinFrames::TiffFile(UINT idResource) {
    FrameColours colours = {};
    if (!ColoursOf(idResource, &colours))
        return {};
    constexpr UINT kEntries = 4;
    // 8 bytes of header, 2 of entry count, 48 of entries and 4 for the next-directory offset: the
    // pixels start at byte 62.
    constexpr UINT kPixelOffset = 8 + 2 + 12 * kEntries + 4;
    std::vector<BYTE> out = {'I', 'I'};
    Put16(&out, 42);
    Put32(&out, 8);
    Put16(&out, kEntries);
    PutEntry(&out, 256, 3, kSide);
    PutEntry(&out, 257, 3, kSide);
    PutEntry(&out, 273, 4, kPixelOffset);
    PutEntry(&out, 277, 3, 4);
    Put32(&out, 0);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // With a side of 16 and a border of 4, x and y from 4 to 11 are inside.
            bool edge = x < kBorder || y < kBorder || x >= kSide - kBorder || y >= kSide - kBorder;
            const BYTE* pixel = edge ? colours.edge : colours.inside;
            out.insert(out.end(), pixel, pixel + 4);
        }
    }
    return out;
}

void CBuiltinFrames::Register() {
    for (UINT id : {kLightFrame, kBlueFrame}) {
        if (FindResource(nullptr, MAKEINTRESOURCE(id), u"TIFF"))
            continue;
        std::vector<BYTE> file = TiffFile(id);
        velmora::Resources::AddData(nullptr, u"TIFF", MAKEINTRESOURCE(id), file.data(), file.size());
    }
}
