// A memory DC over a screen-sized 16-bit DIB section, set up as the shell's text renderer sets its own.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "wingdi.h"
#include "winuser.h"

namespace gditest {

// A bitmap info with room for the three masks that follow the header.
struct BitmapInfo {
    // The masks must directly follow the header, since that is where BITMAPINFO has its colour
    // table and where BI_BITFIELDS looks for them. Nothing may be put between the two members.
    BITMAPINFOHEADER header{};
    DWORD masks[3]{};

    // The pointer refers to this object and is valid only as long as it lives.
    const BITMAPINFO* Get() const { return reinterpret_cast<const BITMAPINFO*>(this); }
};

// The height's sign sets the row order: positive for bottom-up, negative for top-down. The masks
// matter only with BI_BITFIELDS and otherwise stay zero.
inline BitmapInfo Info(LONG width, LONG height, WORD bits, DWORD compression, DWORD r = 0, DWORD g = 0,
                       DWORD b = 0) {
    BitmapInfo info;
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = width;
    info.header.biHeight = height;
    info.header.biPlanes = 1;
    info.header.biBitCount = bits;
    info.header.biCompression = compression;
    info.masks[0] = r;
    info.masks[1] = g;
    info.masks[2] = b;
    return info;
}

inline BitmapInfo Rgb565(LONG width, LONG height) {
    return Info(width, height, 16, BI_BITFIELDS, 0xF800, 0x07E0, 0x001F);
}

inline LOGFONT Font(const char16_t* face, LONG height, LONG weight = FW_NORMAL) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfQuality = ANTIALIASED_QUALITY;
    // Copies the terminating zero as well. The length is not checked, so a face name must fit into
    // lfFaceName with its terminator.
    std::memcpy(lf.lfFaceName, face, (std::char_traits<char16_t>::length(face) + 1) * sizeof(char16_t));
    return lf;
}

// 800 x 480, rows bottom-up, 5-6-5; white brush, OPAQUE, white background, black text.
class Canvas {
public:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 480;

    // The section has to be selected before Clear() runs, or the fill would go to the DC's default
    // 1 x 1 bitmap. The font comes in last of the objects, and the old bitmap and font are kept
    // for the destructor.
    explicit Canvas(const LOGFONT& lf = Font(u"Segoe UI", -42)) {
        dc = CreateCompatibleDC(GetDC(nullptr));
        BitmapInfo info = Rgb565(kWidth, kHeight);
        bitmap =
            CreateDIBSection(dc, info.Get(), DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
        oldBitmap = SelectObject(dc, bitmap);
        SelectObject(dc, GetStockObject(WHITE_BRUSH));
        SetBkMode(dc, OPAQUE);
        SetBkColor(dc, RGB(255, 255, 255));
        SetTextColor(dc, 0);
        font = CreateFontIndirect(&lf);
        oldFont = SelectObject(dc, font);
        Clear();
    }
    ~Canvas() {
        // Both objects leave the DC before they are deleted; the bitmap could not be deleted
        // otherwise.
        SelectObject(dc, oldFont);
        SelectObject(dc, oldBitmap);
        DeleteObject(font);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    // The destructor deletes the handles, so a copy would delete them a second time.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    void Clear(COLORREF color = RGB(255, 255, 255)) {
        HBRUSH brush = CreateSolidBrush(color);
        RECT all{0, 0, kWidth, kHeight};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
    }
    // The pixel at (x, y) from the top, read from memory as the text renderer reads it.
    uint16_t At(int x, int y) const { return bits[(kHeight - 1 - y) * kWidth + x]; }
    // The bounding box of every pixel that is not background, or an empty rect.
    RECT Ink(uint16_t background = 0xFFFF) const {
        // Starts inside out, so the first ink pixel sets all four sides. Right and bottom are one
        // past the ink: a single pixel at (5, 7) gives {5, 7, 6, 8}.
        RECT box{kWidth, kHeight, 0, 0};
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (At(x, y) != background) {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
        // Any ink makes right at least 1, so 0 can only mean that none was found.
        return box.right == 0 ? RECT{0, 0, 0, 0} : box;
    }
    // The area's right and bottom are exclusive, as in the box from Ink(). It is clipped to the
    // canvas first, so it may reach past the edges, and an empty area counts 0.
    int InkCount(const RECT& area, uint16_t background = 0xFFFF) const {
        int n = 0;
        for (int y = std::max<LONG>(area.top, 0); y < std::min<LONG>(area.bottom, kHeight); ++y)
            for (int x = std::max<LONG>(area.left, 0); x < std::min<LONG>(area.right, kWidth); ++x)
                n += At(x, y) != background;
        return n;
    }
    // Measures with the font now selected in the DC. The length passed is in UTF-16 units.
    SIZE Extent(const char16_t* text) const {
        SIZE s{};
        GetTextExtentPoint32(dc, text, static_cast<int>(std::char_traits<char16_t>::length(text)), &s);
        return s;
    }
    TEXTMETRIC Metrics() const {
        TEXTMETRIC tm{};
        GetTextMetrics(dc, &tm);
        return tm;
    }

    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HFONT font = nullptr;
    uint16_t* bits = nullptr;

private:
    HGDIOBJ oldBitmap = nullptr;
    HGDIOBJ oldFont = nullptr;
};

} // namespace gditest
