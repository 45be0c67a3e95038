/*
 * Keeps the button's setup: size and state pictures, captions, icons and touch options, which the
 * drawing code reads each frame. Caption texts live in buffers the button owns, and m_pCaptionLock
 * is held while the caption is replaced, cut or measured. Both ways of fitting a caption measure
 * through m_pText, whose scale has to be set first because the measured size depends on it.
 */
#include "ButtonGL.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "TextGL.h"
#include "TextureGL.h"

namespace {

size_t TextLength(const WCHAR* p) {
    return std::char_traits<WCHAR>::length(p);
}

// A zeroed buffer of nChars holding as much of pText as leaves room for its terminator.
WCHAR* CopyIntoBuffer(const WCHAR* pText, size_t nChars) {
    // nChars must be at least 1, or nChars - 1 would wrap.
    WCHAR* p = new WCHAR[nChars]();
    std::memcpy(p, pText, std::min(TextLength(pText), nChars - 1) * sizeof(WCHAR));
    return p;
}

} // namespace

CButtonGL::CButtonGL() : m_pCaptionLock(new CRITICAL_SECTION) {
    InitializeCriticalSection(m_pCaptionLock);
    m_iWidth = m_iStartWidth = m_iTargetWidth = 64;
    m_iHeight = m_iStartHeight = m_iTargetHeight = 64;
    SetTransform(TransformGL());
    // Drawn at the centre until placed, and hit where it is drawn.
    ComputeScreenRect(m_fPosX, m_fPosY);
}

CButtonGL::~CButtonGL() {
    delete[] m_pCaption;
    delete[] m_pSubCaption;
    DeleteCriticalSection(m_pCaptionLock);
    delete m_pCaptionLock;
}

BOOL CButtonGL::Initialize(int id, CControlGL* pParent, CTextureGL* pUp, const float* pUpRect,
                           CTextureGL* pDown, const float* pDownRect, CTextureGL* pSelected,
                           const float* pSelectedRect, CTextureGL* pFourth, const float* pFourthRect) {
    m_idControl = id;
    AttachToParent(this, pParent);
    if (!pUp)
        return FALSE;
    SIZE pic = {};
    pUp->GetSize(&pic);
    int w = pic.cx, h = pic.cy;
    // Element 4 less element 0 is the width in u: from 0.25 to 0.75 of a 256 px picture makes 128.
    if (pUpRect) {
        w = static_cast<int>((pUpRect[4] - pUpRect[0]) * static_cast<float>(pic.cx));
        h = static_cast<int>((pUpRect[3] - pUpRect[1]) * static_cast<float>(pic.cy));
    }
    // The native size is remembered because drawing turns to a nine-patch once the current size
    // differs from it.
    m_iWidth = m_iStartWidth = m_iTargetWidth = m_iNativeWidth = w;
    m_iHeight = m_iStartHeight = m_iTargetHeight = m_iNativeHeight = h;
    ComputeScreenRect(m_fPosX, m_fPosY);
    m_imgUp.Initialize(0, this, pUp, pUpRect);
    m_imgDown.Initialize(0, this, pDown, pDownRect);
    m_imgSelected.Initialize(0, this, pSelected, pSelectedRect);
    m_imgFourth.Initialize(0, this, pFourth, pFourthRect);
    return TRUE;
}

void CButtonGL::SetSubCaption(const WCHAR* pText) {
    delete[] m_pSubCaption;
    m_pSubCaption = nullptr;
    if (pText)
        m_pSubCaption = CopyIntoBuffer(pText, std::min<size_t>(TextLength(pText) + 1, kCaptionChars));
}

// The old buffer is freed before the new text is copied, so pText must not be the pointer that
// GetCaption returned.
void CButtonGL::SetCaption(const WCHAR* pText, BOOL bFit, BOOL* pTruncated) {
    EnterCriticalSection(m_pCaptionLock);
    delete[] m_pCaption;
    m_pCaption = nullptr;
    if (pTruncated)
        *pTruncated = FALSE;
    if (pText) {
        // Three spare characters hold the dots of a cut caption.
        size_t length = TextLength(pText);
        int nChars = static_cast<int>(std::min<size_t>(length + 4, kCaptionChars));
        m_pCaption = CopyIntoBuffer(pText, static_cast<size_t>(nChars));
        // A text of 10 characters gets a buffer of 14; one of 300 gets 256, keeps 255 and counts
        // as cut.
        BOOL bCut = length >= static_cast<size_t>(nChars);
        // FitCaption stands first in the || so that a text already cut at the buffer is still
        // fitted to the width.
        if (bFit && m_pText)
            bCut = FitCaption(nChars) || bCut;
        if (pTruncated)
            *pTruncated = bCut;
    }
    LeaveCriticalSection(m_pCaptionLock);
}

// Callers make sure that m_pText is set. A glyph size of 24 at a button scale of 1 gives 24 / 32 =
// 0.75.
void CButtonGL::SetTextScale(const int glyph[2]) {
    m_pText->SetScale(static_cast<float>(glyph[0]) / 32.0f * m_fScaleX,
                      static_cast<float>(glyph[1]) / 32.0f * m_fScaleY);
}

BOOL CButtonGL::FitCaption(int nChars) {
    SetTextScale(m_iCaptionGlyph);
    int size[2] = {};
    m_pText->MeasureText(m_pCaption, size);
    if (size[0] + 40 <= m_iWidth)
        return FALSE;
    // The kept part is measured without the dots; not even one character fitting keeps the first.
    int i = nChars - 4;
    // Each round ends the text at i, measures it and steps i down, so afterwards characters 0 to i
    // are the kept ones. If 7 of 10 characters fit, the zero goes to index 7, i becomes 6 and the
    // dots take 7, 8 and 9.
    while (i > 0) {
        m_pCaption[i] = 0;
        m_pText->MeasureText(m_pCaption, size);
        --i;
        if (size[0] + 40 <= m_iWidth)
            break;
    }
    for (int at = i + 1; at <= i + 3 && at < nChars - 1; ++at)
        m_pCaption[at] = u'.';
    return TRUE;
}

void CButtonGL::MeasureCaption(int size[2]) {
    size[0] = size[1] = 0;
    EnterCriticalSection(m_pCaptionLock);
    if (m_pCaption && m_pText) {
        SetTextScale(m_iCaptionGlyph);
        m_pText->MeasureText(m_pCaption, size);
    }
    LeaveCriticalSection(m_pCaptionLock);
}

BOOL CButtonGL::CaptionFits() {
    int size[2] = {};
    MeasureCaption(size);
    // The text was measured with m_fScaleX applied, so the width is scaled too; half a pixel of
    // excess is tolerated. An absent caption measures 0 and fits.
    return static_cast<float>(size[0]) <= static_cast<float>(m_iWidth) * m_fScaleX + 0.5f;
}

BOOL CButtonGL::FitCaptionSize(int minSize) {
    // Both sizes drop by one per round, and the first to reach minSize ends the loop.
    // SetCaptionSize resets the sub-caption's size each time as well.
    while (!CaptionFits() && m_iCaptionGlyph[0] > minSize && m_iCaptionGlyph[1] > minSize)
        SetCaptionSize(m_iCaptionGlyph[0] - 1, m_iCaptionGlyph[1] - 1);
    // A caption that gets past this test has been measured, so m_pText exists; the loop below
    // relies on the scale CaptionFits left in it.
    if (CaptionFits() || !m_pCaption)
        return TRUE;
    // Cut from the end until the rest and its dots fit.
    EnterCriticalSection(m_pCaptionLock);
    int length = static_cast<int>(TextLength(m_pCaption));
    while (length > 1) {
        // Unlike FitCaption, this counts the dots in the width. It stops at one character even if
        // that is still too wide, and the result is then FALSE.
        m_pCaption[--length] = 0;
        std::u16string cut(m_pCaption, m_pCaption + length);
        cut += u"...";
        int size[2] = {};
        m_pText->MeasureText(cut.c_str(), size);
        if (static_cast<float>(size[0]) <= static_cast<float>(m_iWidth) * m_fScaleX)
            break;
    }
    std::u16string cut(m_pCaption, m_pCaption + length);
    cut += u"...";
    delete[] m_pCaption;
    m_pCaption = CopyIntoBuffer(cut.c_str(), std::min<size_t>(cut.size() + 1, kCaptionChars));
    LeaveCriticalSection(m_pCaptionLock);
    return CaptionFits();
}

void CButtonGL::SetCaptionSize(int size, int secondSize) {
    m_iCaptionGlyph[0] = size;
    m_iCaptionGlyph[1] = secondSize ? secondSize : size;
    // A size of 24 gives 24 * 8 / 10 = 19. This overwrites an earlier SetSubCaptionSize, which
    // therefore has to be called afterwards.
    m_iSubCaptionGlyph[0] = m_iSubCaptionGlyph[1] = size * 8 / 10;
}

void CButtonGL::SetSubCaptionSize(int size) {
    m_iSubCaptionGlyph[0] = m_iSubCaptionGlyph[1] = size;
}

void CButtonGL::SetCaptionAlign(int alignment, int x, int y) {
    m_iCaptionAlign = alignment;
    m_iCaptionOffset[0] = x;
    m_iCaptionOffset[1] = y;
}

void CButtonGL::SetSubCaptionAlign(int alignment, int x, int y) {
    m_iSubCaptionAlign = alignment;
    m_iSubCaptionOffset[0] = x;
    m_iSubCaptionOffset[1] = y;
}

void CButtonGL::SetCaptionColor(const float* pNormal, const float* pPressed) {
    if (pNormal)
        std::memcpy(m_fCaptionColor, pNormal, sizeof m_fCaptionColor);
    // Without a pressed colour the normal one serves both; two nulls change nothing.
    const float* pSource = pPressed ? pPressed : pNormal;
    if (pSource)
        std::memcpy(m_fPressedCaptionColor, pSource, sizeof m_fPressedCaptionColor);
}

void CButtonGL::SetIcon(CObjectGL* pIcon, CObjectGL* pPressedIcon, float x, float y) {
    m_pIcon = pIcon;
    m_pPressedIcon = pPressedIcon;
    // Zero for both means keep the earlier position; SetIconOffset can move the icons to 0, 0.
    if (x != 0.0f || y != 0.0f) {
        m_fIconPos[0] = x;
        m_fIconPos[1] = y;
    }
    SetIconOffset(m_fIconPos[0], m_fIconPos[1]);
}

void CButtonGL::SetIconOffset(float x, float y) {
    m_fIconPos[0] = x;
    m_fIconPos[1] = y;
    for (CObjectGL* p : {m_pIcon, m_pPressedIcon}) {
        if (p)
            p->SetPos(x, y, 0.0f, FALSE);
    }
}

void CButtonGL::SetTouchScale(float sx, float sy) {
    m_bTouchScaleOff = FALSE;
    m_fTouchScale[0] = sx;
    m_fTouchScale[1] = sy;
}

void CButtonGL::SetTouchRect(const RECT* pRect) {
    if (!pRect)
        return;
    m_bTouchRectOff = FALSE;
    m_rcTouch = *pRect;
}

void CButtonGL::SetPressEffect(BOOL bOn, CTextureGL* pTexture, int width, int height) {
    // Once the highlight has its texture, later calls only switch the effect on or off. A width of
    // 96 over a 64-texel texture gives a scale of 1.5; a zero width or height leaves 1.
    if (bOn && pTexture && !m_bPressEffect && !m_imgPressEffect.GetTexture()) {
        m_imgPressEffect.Initialize(0, this, pTexture);
        SIZE tex = {};
        pTexture->GetTextureSize(&tex);
        float sx = width && tex.cx ? static_cast<float>(width) / static_cast<float>(tex.cx) : 1.0f;
        float sy = height && tex.cy ? static_cast<float>(height) / static_cast<float>(tex.cy) : 1.0f;
        m_imgPressEffect.SetScale(sx, sy, 1.0f, FALSE);
        m_imgPressEffect.SetVisible(FALSE, FALSE);
    }
    m_bPressEffect = bOn;
}

void CButtonGL::ResetLongPress() {
    m_dwHeldTime = 0;
    m_bLongPressReached = FALSE;
}
