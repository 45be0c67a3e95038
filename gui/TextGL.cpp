/*
 * Draws text as coloured GL points: GDI writes it black on white into one shared bitmap, and the
 * pixels of the text box are collected into points. Render measures the text if needed, then draws
 * it in one piece or, when it is taller than the screen, line by line. GetTextSize leaves its box
 * in m_iClippedW and m_iClippedH, and the next DrawText uses that box once and clears it. Sizes
 * and points are cached per text, font, box and flags, so an unchanged caption skips GDI's layout
 * and rasterising. Initialize must come before measuring or drawing, since it makes the device
 * context, bitmap and fonts.
 */
#include "TextGL.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/IntegerMath.h"

namespace {

// What every text object shares; made by the first Initialize and kept for the life of the process.
struct SharedText {
    // Doubles as the sign that the shared objects exist: Initialize creates them only while this
    // is null.
    HDC hdc = nullptr;
    HBITMAP img = nullptr;
    WORD* pBits = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0; // in pixels: DIB rows are padded to four bytes
    // Entry i holds the font of size i + kMinFontSize; FontIndex does the reverse mapping.
    HFONT fonts[CTextGL::kFontCount] = {};
    // Shared ownership keeps the arrays behind PointBuffer and ColorBuffer alive even when the
    // cache drops them.
    std::shared_ptr<const CTextPoints> last; // the points of the last draw
};

SharedText& Shared() {
    static SharedText shared;
    return shared;
}

// Converting a float outside the range of int, or a NaN, is undefined, so NaN becomes 0 and the
// rest is held within a range that int can represent.
int Truncate(float f) {
    if (std::isnan(f))
        return 0;
    return static_cast<int>(std::clamp(f, -1.0e9f, 1.0e9f));
}

// A colour channel in 0..255; brightness above 1 or a stray colour must not wrap around.
GLubyte ColorByte(float f) {
    // For example 1.5 gives 382 and ends as 255, and -0.1 gives -25 and ends as 0.
    return static_cast<GLubyte>(std::clamp(Truncate(f * 255.0f), 0, 255));
}

HFONT CreateSizedFont(HDC hdc, LOGFONT& lf, int size, float fWidthFactor) {
    // Points become pixels, and the minus sign asks for character height rather than cell height:
    // size 12 at 96 dots per inch gives -16.
    lf.lfHeight = -(size * GetDeviceCaps(hdc, LOGPIXELSY) / 72);
    // The caller passes the same lf for every size, so a width set for the previous font has to be
    // cleared, or this one would not start from its natural width.
    lf.lfWidth = 0;
    HFONT font = CreateFontIndirect(&lf);
    // The natural average width is known only once a font exists, so a first font is made to be
    // measured. The factor divides that width: 2 makes the letters half as wide. A factor of 1,
    // zero or less keeps the first font.
    if (fWidthFactor != 1.0f && fWidthFactor > 0.0f && font) {
        SelectObject(hdc, font);
        TEXTMETRIC tm = {};
        GetTextMetrics(hdc, &tm);
        DeleteObject(font);
        lf.lfWidth = RoundToInt(static_cast<float>(tm.tmAveCharWidth) / fWidthFactor);
        font = CreateFontIndirect(&lf);
    }
    return font;
}

void CreateShared(DWORD idFont, float fWidthFactor) {
    SharedText& s = Shared();
    s.hdc = CreateCompatibleDC(nullptr);
    s.width = CObjectGL::GetScreenW();
    s.height = CObjectGL::GetScreenH();
    // For a width of 801 this gives 802 pixels, for 800 it stays 800. Stepping by the width alone
    // would slant the picture whenever the two differ.
    s.stride = (s.width * 16 + 31) / 32 * 2;
    struct {
        BITMAPINFOHEADER header;
        DWORD masks[3];
    } info = {};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = s.width;
    // A positive height makes the bitmap bottom-up, so the first row in memory is the lowest on
    // screen; Collect is given the full height as well as the box.
    info.header.biHeight = s.height;
    info.header.biPlanes = 1;
    info.header.biBitCount = 16;
    info.header.biCompression = BI_BITFIELDS;
    // BI_BITFIELDS reads the channel masks right behind the header, here 5, 6 and 5 bits for red,
    // green and blue, which is why the struct keeps them together.
    info.masks[0] = 0xF800;
    info.masks[1] = 0x07E0;
    info.masks[2] = 0x001F;
    void* pBits = nullptr;
    s.img = CreateDIBSection(s.hdc, reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, &pBits,
                             nullptr, 0);
    s.pBits = static_cast<WORD*>(pBits);
    SelectObject(s.hdc, s.img);
    // Rectangle fills with the selected brush, so this is the white that Rasterise clears the box
    // with.
    SelectObject(s.hdc, GetStockObject(WHITE_BRUSH));
    SetBkMode(s.hdc, OPAQUE);
    SetBkColor(s.hdc, 0xFFFFFF);
    SetTextColor(s.hdc, 0);

    LOGFONT lf = {};
    lf.lfWeight = FW_NORMAL;
    lf.lfQuality = ANTIALIASED_QUALITY;
    std::u16string face(CTextGL::FaceName(idFont));
    // A longer name is cut to leave room for the terminator, which the zeroed lf already holds.
    face.resize(std::min<size_t>(face.size(), LF_FACESIZE - 1));
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    for (int i = 0; i < CTextGL::kFontCount; ++i)
        s.fonts[i] = CreateSizedFont(s.hdc, lf, i + CTextGL::kMinFontSize, fWidthFactor);
    SelectObject(s.hdc, s.fonts[0]);
}

} // namespace

CTextGL::CTextGL() : m_pShaper(std::make_unique<CTextArbicGL>()) {}

CTextGL::~CTextGL() = default;

LPCWSTR CTextGL::FaceName(DWORD idFont) {
    switch (idFont) {
    case 1:
        return u"Courier New";
    case 2:
        return u"Arial";
    case 3:
        return u"Times New Roman";
    case 5:
        return u"Myriad Pro";
    case 6:
        return u"Segoe UI";
    case 7:
        return u"HelveticaNeueLT Pro 45 Lt";
    default:
        return u"Tahoma";
    }
}

// Sizes outside the available fonts use the nearest end. The cache keys hold this index rather
// than the size, so sizes sharing a font share their entries.
int CTextGL::FontIndex(int size) {
    return std::clamp(size - kMinFontSize, 0, kFontCount - 1);
}

int CTextGL::LastPointCount() {
    return Shared().last ? Shared().last->Count() : 0;
}

// The pointer belongs to the last draw; it may become invalid once another draw replaces those
// points.
const GLshort* CTextGL::PointBuffer() {
    return Shared().last ? Shared().last->Positions() : nullptr;
}

const GLubyte* CTextGL::ColorBuffer() {
    return Shared().last ? Shared().last->Colours() : nullptr;
}

BOOL CTextGL::Initialize(CTexManagerGL* pTexManager, DWORD idFont, float fWidthFactor) {
    m_pTexManager = pTexManager;
    m_idFont = idFont;
    m_fWidthFactor = fWidthFactor;
    // Only the first call decides the shared fonts; a later call with another font id or width
    // factor stores its values but draws with the fonts already made.
    if (!Shared().hdc)
        CreateShared(idFont, fWidthFactor);
    m_bInitialised = TRUE;
    return 1;
}

void CTextGL::SetText(LPCWSTR pText) {
    if (!pText) {
        m_pText.reset();
        return;
    }
    // Copied before the old text goes: a caller may hand back the text it got from GetText.
    size_t length = std::char_traits<WCHAR>::length(pText);
    auto copy = std::make_unique<WCHAR[]>(length + 1);
    std::copy(pText, pText + length + 1, copy.get());
    m_pText = std::move(copy);
    // Reordering works on the object's own copy, so the caller's string stays unchanged.
    // GetTextSize and Render then use the reordered text.
    if (!m_bLeftToRight && length >= 2)
        m_pShaper->ReorderRightToLeft(m_pText.get());
}

void CTextGL::SetFontSize(int size) {
    m_iFontSize = size;
    m_fTextScaleX = m_fTextScaleY = 1.0f;
}

void CTextGL::SetScale(float fScaleX, float fScaleY) {
    m_fTextScaleX = fScaleX;
    m_fTextScaleY = fScaleY;
    // The vertical scale also picks the font: 0.5 gives size 16. SetFontSize goes the other way
    // and puts both scales back to 1.
    m_iFontSize = Truncate(32.0f * fScaleY);
}

void CTextGL::SetMaxWidth(BOOL bEnable, int width) {
    // A negative width stands for 60, and switching the limit off keeps the stored width.
    if (bEnable)
        m_iMaxWidth = width < 0 ? 60 : width;
    m_bMaxWidth = bEnable;
}

void CTextGL::SetMaxHeight(BOOL bEnable, int height) {
    m_bMaxHeight = bEnable;
    if (bEnable)
        m_iMaxHeight = height;
}

void CTextGL::SelectFont() const {
    SharedText& s = Shared();
    SelectObject(s.hdc, s.fonts[FontIndex(m_iFontSize)]);
}

// The callable runs only when the key is not cached, and it measures with whatever font is
// selected, so callers select the font that the key names beforehand. Each entry costs 1, so the
// cache is limited by number of sizes.
template <typename Measure> SIZE CTextGL::MeasuredSize(TextLayoutKey key, Measure measure) {
    if (const SIZE* kept = m_sizes.Find(key))
        return *kept;
    ++m_nMeasured;
    SIZE size = measure();
    m_sizes.Put(key, size, 1);
    return size;
}

void CTextGL::MeasureText(LPCWSTR pText, int size[2]) {
    size[0] = size[1] = 0;
    if (!pText || !Shared().hdc)
        return;
    SelectFont();
    const UINT format = DT_CALCRECT | DT_NOPREFIX;
    SIZE measured = MeasuredSize({pText, FontIndex(m_iFontSize), 0, 0, format}, [&] {
        RECT rc = {0, 0, 10, 10};
        // A return of 0 counts as failure only when there is text to measure; for an empty text
        // the rectangle is taken as DrawTextW leaves it.
        if (::DrawTextW(Shared().hdc, pText, -1, &rc, format) == 0 && *pText)
            return SIZE{0, 0};
        return SIZE{rc.right, rc.bottom};
    });
    size[0] = measured.cx;
    size[1] = measured.cy;
}

// Works out the box for the next draw. On an 800 pixel wide screen, a text of 1000 by 20 gets a
// box 800 wide, and if wrapping there takes two lines the height grows to 40. With a maximum width
// of 300 the box is 300 by 20 and the draw shortens the text with an ellipsis instead.
void CTextGL::GetTextSize(int size[2]) {
    size[0] = size[1] = 0;
    LPCWSTR pText = m_pText.get();
    if (!pText || !*pText)
        return;
    int measured[2];
    MeasureText(pText, measured);
    m_iMeasuredW = measured[0];
    m_iMeasuredH = measured[1];
    SharedText& s = Shared();
    int boxW = std::min(measured[0], s.width);
    if (m_bMaxWidth)
        boxW = std::min(m_iMaxWidth, boxW);
    int boxH = measured[1];
    if (!m_bMaxWidth && boxW < measured[0]) {
        // Wider than the screen: the draw wraps it, so the box must hold the wrapped lines.
        const UINT format = DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX;
        SIZE wrapped = MeasuredSize({pText, FontIndex(m_iFontSize), boxW, 10, format}, [&] {
            RECT rc = {0, 0, boxW, 10};
            ::DrawTextW(s.hdc, pText, -1, &rc, format);
            return SIZE{rc.right, rc.bottom};
        });
        boxH = std::max<int>(boxH, wrapped.cy);
    }
    boxH = std::min(boxH, s.height);
    // Render compares this height with the unwrapped one: only the screen limit above can make it
    // smaller, and then the text is drawn line by line.
    m_iClippedW = size[0] = boxW;
    m_iClippedH = size[1] = boxH;
}

void CTextGL::DrawText(LPCWSTR pText) {
    if (!pText || !*pText)
        return;
    SharedText& s = Shared();
    if (!s.pBits || !s.hdc) {
        if (!s.pBits)
            OutputDebugString(u"##invalid g_img!!\r\n");
        if (!s.hdc)
            OutputDebugString(u"##invalid g_hdc!!\r\n");
        return;
    }
    SelectFont();
    int boxW = 0;
    int boxH = 0;
    UINT format = DT_NOPREFIX | DT_NOCLIP;
    if (m_iClippedW && m_iClippedH) {
        boxW = std::min(m_iClippedW, s.width);
        boxH = std::min(m_iClippedH, s.height);
        format |= m_bMaxWidth ? DT_END_ELLIPSIS : DT_WORDBREAK;
        // The box serves one draw only; clearing it makes the next Render measure again, so a
        // changed text, font or limit takes effect.
        m_iClippedW = m_iClippedH = 0;
    } else {
        // Flags 0 stand for the extent, which no DrawTextW call gives.
        SIZE extent = MeasuredSize({pText, FontIndex(m_iFontSize), 0, 0, 0}, [&] {
            SIZE e = {};
            GetTextExtentExPoint(s.hdc, pText, static_cast<int>(std::char_traits<WCHAR>::length(pText)), 0,
                                 nullptr, nullptr, &e);
            return e;
        });
        boxW = std::min<int>(extent.cx, s.width);
        boxH = std::min<int>(extent.cy, s.height);
        format |= DT_END_ELLIPSIS;
    }
    if (m_bMaxWidth)
        boxW = std::min(m_iMaxWidth, boxW);
    if (boxW <= 0 || boxH <= 0)
        return;
    std::shared_ptr<CTextPoints> points = PointsOf(pText, boxW, boxH, format);
    // Colour is not part of the cache key, so cached points may still carry the colour of an
    // earlier draw and are coloured anew each time.
    points->SetColour(ColorByte(m_fBrightness * m_fColor[0]), ColorByte(m_fBrightness * m_fColor[1]),
                      ColorByte(m_fBrightness * m_fColor[2]), ColorByte(m_fAlpha));
    DrawPoints(std::move(points));
}

std::shared_ptr<CTextPoints> CTextGL::PointsOf(LPCWSTR pText, int boxW, int boxH, UINT format) {
    TextLayoutKey key{pText, FontIndex(m_iFontSize), boxW, boxH, format};
    if (std::shared_ptr<CTextPoints>* kept = m_points.Find(key))
        return *kept;
    // The bitmap is shared by all text objects, so the points must be collected before anything
    // else is rasterised.
    Rasterise(pText, boxW, boxH, format);
    SharedText& s = Shared();
    auto points = std::make_shared<CTextPoints>();
    points->Collect(s.pBits, s.height, s.stride, boxW, boxH, kMaxPoints);
    // The cost grows with the number of points; the fixed share makes even a caption without
    // points count towards the limit.
    m_points.Put(key, points, static_cast<size_t>(points->Count()) + kCaptionCost);
    return points;
}

// Rectangle also draws an outline, so its corners lie one pixel outside the box. For a box 100
// wide, the outline falls on columns -1 and 100 while columns 0 to 99 are filled white; an outline
// inside the box would be collected as text.
void CTextGL::Rasterise(LPCWSTR pText, int boxW, int boxH, UINT format) {
    ++m_nRasterised;
    HDC hdc = Shared().hdc;
    // The whole box is cleared: what an earlier, longer text left there must not turn into points.
    Rectangle(hdc, -1, -1, boxW + 1, boxH + 1);
    RECT rc = {0, 0, boxW, boxH};
    ::DrawTextW(hdc, pText, -1, &rc, format);
}

// Takes its own share of the points, so they outlive the draw whatever the cache does. Texturing
// and the texture coordinate array are left off and the vertex array on, so a textured draw that
// follows must set its own state.
void CTextGL::DrawPoints(std::shared_ptr<CTextPoints> points) const {
    glPushMatrix();
    glRotatef(180.0f, 1.0f, 0.0f, 0.0f); // GDI's rows run down, and so does the text below its position
    glDisable(GL_TEXTURE_2D);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_SHORT, 0, points->Positions());
    glEnableClientState(GL_VERTEX_ARRAY);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, points->Colours());
    glEnableClientState(GL_COLOR_ARRAY);
    glDrawArrays(GL_POINTS, 0, points->Count());
    glDisableClientState(GL_COLOR_ARRAY);
    glPopMatrix();
    Shared().last = std::move(points);
}

BOOL CTextGL::IsReady() {
    BOOL ready = CObjectGL::IsReady();
    m_bAnimationDone = ready;
    return ready;
}

void CTextGL::Render() {
    LPCWSTR pText = m_pText.get();
    if (!pText || !*pText)
        return;
    if (!m_iClippedW && !m_iClippedH) {
        int size[2];
        GetTextSize(size);
    }
    glPushMatrix();
    ApplyTransform();
    if (m_iClippedH >= m_iMeasuredH)
        DrawText(pText);
    else
        DrawLines();
    // Comes before the matrix is restored, so the frame ends with this object's transform still in
    // place.
    EndAnimationFrame();
    glPopMatrix();
}

// Draws each line through DrawText with no box set, so that it takes its own extent. After several
// lines, the shared last points are those of the last line that drew something.
void CTextGL::DrawLines() {
    SharedText& s = Shared();
    m_iClippedW = m_iClippedH = 0; // each line is measured on its own
    // GetTextMetrics describes the selected font, which another text object may have changed.
    SelectFont();
    TEXTMETRIC tm = {};
    GetTextMetrics(s.hdc, &tm);
    std::u16string_view text(m_pText.get());
    int top = 0;
    // Stops once the lines fill a screen's height: at 480 pixels and a line height of 20 that is
    // 24 lines.
    while (top < s.height) {
        size_t end = text.find(u'\n');
        std::u16string line(text.substr(0, end));
        // Lines may end in a carriage return and line feed; the carriage return left over must not
        // reach GDI.
        if (!line.empty() && line.back() == u'\r')
            line.pop_back();
        DrawText(line.c_str());
        if (end == std::u16string_view::npos)
            break;
        text.remove_prefix(end + 1);
        // GL's y axis points up, so the next line lies at a lower y. The shifts add up, an empty
        // line takes its space too, and Render's glPopMatrix undoes them all.
        glTranslatef(0.0f, -static_cast<float>(tm.tmHeight), 0.0f);
        top += tm.tmHeight;
    }
}
