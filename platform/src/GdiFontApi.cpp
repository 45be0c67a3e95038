// Logical fonts and measuring text with the DC's font.
#include <algorithm>
#include <vector>

#include "GdiObjects.h"

using velmora::FontFace;
using velmora::GdiFont;
using velmora::GdiObjects;

namespace {

// The face belongs to the font selected in the DC, so callers take the table lock before calling
// and finish with the pointer before releasing it.
FontFace* FaceOf(HDC hdc) {
    auto dc = GdiObjects::Get().FindDC(hdc);
    if (!dc || !dc->Font()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return &dc->Font()->Face();
}

} // namespace

HFONT CreateFontIndirect(const LOGFONT* lplf) {
    GdiObjects& table = GdiObjects::Get();
    std::lock_guard<std::recursive_mutex> g(table.Lock());
    if (!lplf) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return static_cast<HFONT>(table.Insert(std::make_shared<GdiFont>(*lplf)));
}

BOOL GetTextMetrics(HDC hdc, LPTEXTMETRIC lptm) {
    std::lock_guard<std::recursive_mutex> g(GdiObjects::Get().Lock());
    FontFace* face = FaceOf(hdc);
    if (!face || !lptm)
        return FALSE;
    *lptm = face->Metrics();
    return TRUE;
}

// The limit of 0 affects only the fit count, which is not asked for here; the size still covers
// the whole string.
BOOL GetTextExtentPoint32(HDC hdc, LPCWSTR lpString, int c, LPSIZE psizl) {
    return GetTextExtentExPoint(hdc, lpString, c, 0, nullptr, nullptr, psizl);
}

BOOL GetTextExtentExPoint(HDC hdc, LPCWSTR lpszString, int cchString, int nMaxExtent, LPINT lpnFit,
                          LPINT alpDx, LPSIZE lpSize) {
    std::lock_guard<std::recursive_mutex> g(GdiObjects::Get().Lock());
    FontFace* face = FaceOf(hdc);
    if (!face)
        return FALSE;
    if (cchString < 0 || (cchString > 0 && !lpszString) || !lpSize) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<int> advances;
    // A null string gets this far only with a count of zero, so an empty literal stands in for it.
    face->Advances(std::u16string_view(lpszString ? lpszString : u"", cchString), &advances);
    int extent = 0, fit = 0;
    bool fits = true;
    for (int i = 0; i < cchString; ++i) {
        extent += advances[i];
        if (alpDx)
            alpDx[i] = extent;
        // Once one prefix is too wide, fits stays false, so no later character can raise the count
        // again.
        fits = fits && extent <= nMaxExtent;
        // A surrogate pair fits whole or not at all.
        bool pairStart = lpszString[i] >= 0xD800 && lpszString[i] <= 0xDBFF && i + 1 < cchString &&
                         lpszString[i + 1] >= 0xDC00 && lpszString[i + 1] <= 0xDFFF;
        // With advances 5, 6 and 7 and a limit of 12, the running extents are 5, 11 and 18: the
        // fit count is 2, while the reported width is the full 18.
        if (fits && !pairStart)
            fit = i + 1;
    }
    if (lpnFit)
        *lpnFit = fit;
    lpSize->cx = extent;
    lpSize->cy = face->Metrics().tmHeight;
    return TRUE;
}
