// Drawing text: DrawText lays out lines in a box, ExtTextOut and TextOut draw one run.
#include <algorithm>
#include <string_view>

#include "GdiObjects.h"
#include "TextLayout.h"
#include "TextRaster.h"

using velmora::DeviceContext;
using velmora::FontFace;
using velmora::GdiObjects;
using velmora::TextLayout;
using velmora::TextLine;
using velmora::TextRaster;

namespace {

// Rectangles that do not meet give crossed edges: 0..10 with 20..30 yields left 20, right 10.
RECT Intersect(const RECT& a, const RECT& b) {
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

// One run with its top-left at (x, y). In OPAQUE mode the run's cell is painted in the background
// colour first.
void PaintRun(DeviceContext& dc, int x, int y, std::u16string_view text, const RECT* clip, const INT* dx) {
    FontFace& face = dc.Font()->Face();
    TextRaster raster(dc.Surface(), face, dc.textColor);
    if (clip)
        raster.SetClip(*clip);
    // With caller-given advances the font's own width does not apply, so a raster without a
    // surface runs the same Draw just for the width it returns.
    int width = dx ? TextRaster(nullptr, face, 0).Draw(x, y, text, dx) : face.Width(text);
    if (dc.bkMode == OPAQUE && dc.Surface()) {
        RECT cell{x, y, x + width, y + face.Metrics().tmHeight};
        dc.Surface()->Fill(clip ? Intersect(cell, *clip) : cell, dc.bkColor);
    }
    // Must follow the background fill, which would otherwise cover the glyphs.
    raster.Draw(x, y, text, dx);
}

// In a box from 0 to 100 a centred line of width 40 starts at 30; one of width 140 starts at -20
// and overhangs both sides equally. DT_CENTER wins over DT_RIGHT when both are set.
int LineX(const RECT& box, int width, UINT format) {
    if (format & DT_CENTER)
        return box.left + (box.right - box.left - width) / 2;
    if (format & DT_RIGHT)
        return box.right - width;
    return box.left;
}

} // namespace

int DrawTextW(HDC hdc, LPCWSTR lpchText, int cchText, LPRECT lprc, UINT format) {
    GdiObjects& table = GdiObjects::Get();
    // Held until the call returns, so the DC and its font stay put against other threads that take
    // this lock; it is recursive, so the same thread may take it again.
    std::lock_guard<std::recursive_mutex> g(table.Lock());
    auto dc = table.FindDC(hdc);
    if (!dc || !dc->Font() || !lprc || (!lpchText && cchText != 0)) {
        SetLastError(dc ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return 0;
    }
    // A negative count means the text ends at its NUL. Null text gets this far only with a count
    // of 0 and is laid out as empty.
    std::u16string_view text = !lpchText     ? std::u16string_view()
                               : cchText < 0 ? std::u16string_view(lpchText)
                                             : std::u16string_view(lpchText, cchText);
    FontFace& face = dc->Font()->Face();
    std::vector<TextLine> lines = TextLayout(face, format).Lines(text, lprc->right - lprc->left);
    const TEXTMETRIC& tm = face.Metrics();
    int lineHeight = tm.tmHeight + (format & DT_EXTERNALLEADING ? tm.tmExternalLeading : 0);
    int height = lineHeight * static_cast<int>(lines.size());
    // Measures only: right and bottom are moved to fit the widest line and the total height, left
    // and top stay, and nothing is drawn.
    if (format & DT_CALCRECT) {
        int width = 0;
        for (const TextLine& line : lines)
            width = std::max(width, line.width);
        lprc->right = lprc->left + width;
        lprc->bottom = lprc->top + height;
        return height;
    }
    // Vertical placement applies to a single line only, as the flags document.
    int y = lprc->top;
    if (format & DT_SINGLELINE) {
        // With top 10, bottom 50 and a line height of 16, y is 10 + (40 - 16) / 2 = 22.
        if (format & DT_VCENTER)
            y = lprc->top + (lprc->bottom - lprc->top - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            y = lprc->bottom - lineHeight;
    }
    const RECT* clip = format & DT_NOCLIP ? nullptr : lprc;
    int top = y;
    for (const TextLine& line : lines) {
        PaintRun(*dc, LineX(*lprc, line.width, format), y, line.text, clip, nullptr);
        y += lineHeight;
    }
    // Measured from the top of the box, not of the text, so the offset from vertical placement
    // counts: in the example above, 22 + 16 - 10 = 28.
    return top + height - lprc->top;
}

BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCWSTR lpString, UINT c,
                const INT* lpDx) {
    GdiObjects& table = GdiObjects::Get();
    std::lock_guard<std::recursive_mutex> g(table.Lock());
    auto dc = table.FindDC(hdc);
    if (!dc || !dc->Font() || (!lpString && c > 0)) {
        SetLastError(dc ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Done even when c is 0, so a call without text can serve as a plain rectangle fill. It comes
    // before the run so that the text stays on top.
    if ((options & ETO_OPAQUE) && lprect && dc->Surface())
        dc->Surface()->Fill(*lprect, dc->bkColor);
    if (c > 0)
        PaintRun(*dc, x, y, std::u16string_view(lpString, c), options & ETO_CLIPPED ? lprect : nullptr, lpDx);
    return TRUE;
}

BOOL TextOut(HDC hdc, int x, int y, LPCWSTR lpString, int c) {
    // Refused before the cast below, which would turn a negative count into a huge unsigned one.
    if (c < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return ExtTextOut(hdc, x, y, 0, nullptr, lpString, static_cast<UINT>(c), nullptr);
}
