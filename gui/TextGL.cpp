#include "TextGL.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/IntegerMath.h"

namespace {

constexpr WORD kWhite = 0xFFFF;

// What every text object shares; made by the first Initialize and kept for the life of the process.
struct SharedText {
    HDC hdc = nullptr;
    HBITMAP img = nullptr;
    WORD* pBits = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0; // in pixels: DIB rows are padded to four bytes
    HFONT fonts[CTextGL::kFontCount] = {};
    std::unique_ptr<GLshort[]> points;
    std::unique_ptr<GLubyte[]> colors;
    int lastCount = 0;
};

SharedText& Shared() {
    static SharedText shared;
    return shared;
}

int Truncate(float f) {
    if (std::isnan(f))
        return 0;
    return static_cast<int>(std::clamp(f, -1.0e9f, 1.0e9f));
}

// A colour channel in 0..255; brightness above 1 or a stray colour must not wrap around.
GLubyte ColorByte(float f) {
    return static_cast<GLubyte>(std::clamp(Truncate(f * 255.0f), 0, 255));
}

HFONT CreateSizedFont(HDC hdc, LOGFONT& lf, int size, float fWidthFactor) {
    lf.lfHeight = -(size * GetDeviceCaps(hdc, LOGPIXELSY) / 72);
    lf.lfWidth = 0;
    HFONT font = CreateFontIndirect(&lf);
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
    s.stride = (s.width * 16 + 31) / 32 * 2;
    struct {
        BITMAPINFOHEADER header;
        DWORD masks[3];
    } info = {};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = s.width;
    info.header.biHeight = s.height;
    info.header.biPlanes = 1;
    info.header.biBitCount = 16;
    info.header.biCompression = BI_BITFIELDS;
    info.masks[0] = 0xF800;
    info.masks[1] = 0x07E0;
    info.masks[2] = 0x001F;
    void* pBits = nullptr;
    s.img = CreateDIBSection(s.hdc, reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, &pBits,
                             nullptr, 0);
    s.pBits = static_cast<WORD*>(pBits);
    SelectObject(s.hdc, s.img);
    SelectObject(s.hdc, GetStockObject(WHITE_BRUSH));
    SetBkMode(s.hdc, OPAQUE);
    SetBkColor(s.hdc, 0xFFFFFF);
    SetTextColor(s.hdc, 0);

    LOGFONT lf = {};
    lf.lfWeight = FW_NORMAL;
    lf.lfQuality = ANTIALIASED_QUALITY;
    std::u16string face(CTextGL::FaceName(idFont));
    face.resize(std::min<size_t>(face.size(), LF_FACESIZE - 1));
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    for (int i = 0; i < CTextGL::kFontCount; ++i)
        s.fonts[i] = CreateSizedFont(s.hdc, lf, i + CTextGL::kMinFontSize, fWidthFactor);
    SelectObject(s.hdc, s.fonts[0]);
    if (!s.points)
        s.points = std::make_unique<GLshort[]>(static_cast<size_t>(CTextGL::kMaxPoints) * 2);
    if (!s.colors)
        s.colors = std::make_unique<GLubyte[]>(static_cast<size_t>(CTextGL::kMaxPoints) * 4);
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

int CTextGL::FontIndex(int size) {
    return std::clamp(size - kMinFontSize, 0, kFontCount - 1);
}

int CTextGL::LastPointCount() {
    return Shared().lastCount;
}

const GLshort* CTextGL::PointBuffer() {
    return Shared().points.get();
}

const GLubyte* CTextGL::ColorBuffer() {
    return Shared().colors.get();
}

BOOL CTextGL::Initialize(CTexManagerGL* pTexManager, DWORD idFont, float fWidthFactor) {
    m_pTexManager = pTexManager;
    m_idFont = idFont;
    m_fWidthFactor = fWidthFactor;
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
    m_iFontSize = Truncate(32.0f * fScaleY);
}

void CTextGL::SetMaxWidth(BOOL bEnable, int width) {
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

void CTextGL::MeasureText(LPCWSTR pText, int size[2]) {
    size[0] = size[1] = 0;
    if (!pText || !Shared().hdc)
        return;
    SelectFont();
    RECT rc = {0, 0, 10, 10};
    if (::DrawTextW(Shared().hdc, pText, -1, &rc, DT_CALCRECT | DT_NOPREFIX) == 0 && *pText)
        return;
    size[0] = rc.right;
    size[1] = rc.bottom;
}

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
        RECT rc = {0, 0, boxW, 10};
        ::DrawTextW(s.hdc, pText, -1, &rc, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        boxH = std::max<int>(boxH, rc.bottom);
    }
    boxH = std::min(boxH, s.height);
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
        m_iClippedW = m_iClippedH = 0;
    } else {
        SIZE extent = {};
        GetTextExtentExPoint(s.hdc, pText, static_cast<int>(std::char_traits<WCHAR>::length(pText)), 0,
                             nullptr, nullptr, &extent);
        boxW = std::min<int>(extent.cx, s.width);
        boxH = std::min<int>(extent.cy, s.height);
        format |= DT_END_ELLIPSIS;
    }
    if (m_bMaxWidth)
        boxW = std::min(m_iMaxWidth, boxW);
    if (boxW <= 0 || boxH <= 0)
        return;
    Rasterise(pText, boxW, boxH, format);
    DrawPoints(CollectPoints(boxW, boxH));
}

void CTextGL::Rasterise(LPCWSTR pText, int boxW, int boxH, UINT format) {
    HDC hdc = Shared().hdc;
    // The whole box is cleared: what an earlier, longer text left there must not turn into points.
    Rectangle(hdc, -1, -1, boxW + 1, boxH + 1);
    RECT rc = {0, 0, boxW, boxH};
    ::DrawTextW(hdc, pText, -1, &rc, format);
}

int CTextGL::CollectPoints(int boxW, int boxH) const {
    SharedText& s = Shared();
    GLubyte r = ColorByte(m_fBrightness * m_fColor[0]);
    GLubyte g = ColorByte(m_fBrightness * m_fColor[1]);
    GLubyte b = ColorByte(m_fBrightness * m_fColor[2]);
    int a = ColorByte(m_fAlpha);
    int count = 0;
    for (int y = 0; y < boxH; ++y) {
        const WORD* row = s.pBits + static_cast<size_t>(s.height - 1 - y) * s.stride;
        for (int x = 0; x < boxW; ++x) {
            WORD px = row[x];
            if (px == kWhite)
                continue;
            if (count >= kMaxPoints)
                return count;
            s.points[2 * count] = static_cast<GLshort>(x);
            s.points[2 * count + 1] = static_cast<GLshort>(y);
            GLubyte* c = &s.colors[4 * static_cast<size_t>(count)];
            c[0] = r;
            c[1] = g;
            c[2] = b;
            c[3] = static_cast<GLubyte>(PointAlpha(px, a));
            ++count;
        }
    }
    return count;
}

void CTextGL::DrawPoints(int count) const {
    SharedText& s = Shared();
    s.lastCount = count;
    glPushMatrix();
    glRotatef(180.0f, 1.0f, 0.0f, 0.0f); // GDI's rows run down, and so does the text below its position
    glDisable(GL_TEXTURE_2D);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_SHORT, 0, s.points.get());
    glEnableClientState(GL_VERTEX_ARRAY);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, s.colors.get());
    glEnableClientState(GL_COLOR_ARRAY);
    glDrawArrays(GL_POINTS, 0, count);
    glDisableClientState(GL_COLOR_ARRAY);
    glPopMatrix();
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
    EndAnimationFrame();
    glPopMatrix();
}

void CTextGL::DrawLines() {
    SharedText& s = Shared();
    m_iClippedW = m_iClippedH = 0; // each line is measured on its own
    SelectFont();
    TEXTMETRIC tm = {};
    GetTextMetrics(s.hdc, &tm);
    std::u16string_view text(m_pText.get());
    int top = 0;
    while (top < s.height) {
        size_t end = text.find(u'\n');
        std::u16string line(text.substr(0, end));
        if (!line.empty() && line.back() == u'\r')
            line.pop_back();
        DrawText(line.c_str());
        if (end == std::u16string_view::npos)
            break;
        text.remove_prefix(end + 1);
        glTranslatef(0.0f, -static_cast<float>(tm.tmHeight), 0.0f);
        top += tm.tmHeight;
    }
}
