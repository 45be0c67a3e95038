/*
 * Keeps one row's texts, look and icons, and splits touches between the row's body and its
 * accessory. Texts are copied in and freed with the row. Images and backgrounds handed in as
 * pointers are borrowed, while an icon built from an image buffer or a file belongs to the row and
 * goes through MakeOwnIcon and FreeOwnIcon. A touch down sets either the body's or the accessory's
 * pressed state, and the touch up clears both.
 */
#include "ListItemGL.h"

#include <cstring>

#include "DrawGL.h"
#include "ImageBufferGL.h"
#include "ImageGL.h"
#include "TextGL.h"
#include "TextureGL.h"

namespace {

// A copy of text in a buffer of its own length, at most maxLength characters; null for null.
WCHAR* CopyText(const WCHAR* text, size_t maxLength) {
    if (!text)
        return nullptr;
    size_t length = wcsnlen(text, maxLength);
    WCHAR* copy = new WCHAR[length + 1];
    std::memcpy(copy, text, length * sizeof(WCHAR));
    copy[length] = 0;
    return copy;
}

// The copy is made before the old buffer is freed, so text may point into that very buffer, as
// when a row is given its own caption.
void ReplaceText(WCHAR*& buffer, const WCHAR* text) {
    WCHAR* copy = CopyText(text, CListItemGL::kMaxTextLength);
    delete[] buffer;
    buffer = copy;
}

// The largest character count whose size in bytes fits a size_t, in effect no limit. Texts given
// to the constructor are kept whole, while the setters cut theirs at kMaxTextLength.
const size_t kWholeText = static_cast<size_t>(-1) / sizeof(WCHAR);

} // namespace

CListItemGL::CListItemGL(const WCHAR* caption, const WCHAR* subText, const WCHAR* tagText, float captionX)
    : m_pCaption(CopyText(caption, kWholeText)), m_pTagText(CopyText(tagText, kWholeText)),
      m_pSubText(CopyText(subText, kWholeText)), m_fCaptionX(captionX) {}

CListItemGL::~CListItemGL() {
    delete[] m_pCaption;
    delete[] m_pTagText;
    delete[] m_pSubText;
    FreeOwnIcon();
}

// Gives the row its id, size, parent and texture manager. Both size arrays are copied, so the
// caller need not keep them.
void CListItemGL::Layout(int id, const int size[2], const int doubleSize[2], int rightMargin,
                         CControlGL* pList, CTexManagerGL* pTexManager) {
    m_idControl = id;
    SetSize(size, FALSE);
    m_iRowSize[0] = size[0];
    m_iRowSize[1] = size[1];
    m_iDoubleSize[0] = doubleSize[0];
    m_iDoubleSize[1] = doubleSize[1];
    m_iRightMargin = rightMargin;
    CControlGL::AttachToParent(this, pList);
    m_pTexManager = pTexManager;
    SetPos(0.0f, 0.0f, 0.0f, FALSE);
}

void CListItemGL::SetText(const WCHAR* text) {
    ReplaceText(m_pCaption, text);
}

void CListItemGL::SetTagText(const WCHAR* text) {
    ReplaceText(m_pTagText, text);
}

// A caption of 0 keeps the present size, but 0 for the others derives them from the caption again,
// dropping earlier values. A caption of 24 gives 20 for the sub text and 16 for the tag, since
// fractions are cut off.
void CListItemGL::SetFontSizes(int caption, int sub, int tag) {
    if (caption)
        m_iCaptionSize = caption;
    m_iSubTextSize = sub ? sub : static_cast<int>(static_cast<float>(m_iCaptionSize) * 0.85f);
    m_iTagTextSize = tag ? tag : static_cast<int>(static_cast<float>(m_iCaptionSize) * 0.7f);
}

void CListItemGL::GetFontSizes(int out[3]) const {
    out[0] = m_iCaptionSize;
    out[1] = m_iSubTextSize;
    out[2] = m_iTagTextSize;
}

void CListItemGL::SetTextOffsets(float captionX, float subX, float tagX) {
    m_fCaptionX = captionX;
    m_fSubTextX = subX;
    m_fTagTextX = tagX;
}

// Adds to the present offsets, so repeated calls accumulate.
void CListItemGL::AddTextOffsets(float captionX, float subX, float tagX) {
    m_fCaptionX += captionX;
    m_fSubTextX += subX;
    m_fTagTextX += tagX;
}

// A null colour leaves the old one in place, except that a missing pressed colour follows the
// selected one when that is given. Each array must hold as many floats as its member.
void CListItemGL::SetTextColors(const float* normal, const float* selected, const float* pressed) {
    m_bColorsSet = TRUE;
    if (normal)
        std::memcpy(m_fNormalColor, normal, sizeof m_fNormalColor);
    if (selected)
        std::memcpy(m_fSelectedColor, selected, sizeof m_fSelectedColor);
    if (pressed)
        std::memcpy(m_fPressedColor, pressed, sizeof m_fPressedColor);
    else if (selected)
        std::memcpy(m_fPressedColor, selected, sizeof m_fPressedColor);
}

// The pointers are kept without ownership; the textures must outlive their use by the row.
void CListItemGL::SetBackgrounds(CTextureGL* normal, CTextureGL* selected, CTextureGL* pressed) {
    m_pBackground[0] = normal;
    m_pBackground[1] = selected;
    m_pBackground[2] = pressed;
}

void CListItemGL::SetIconImages(CImageGL* pIcon, CImageGL* pSelectedIcon, float x, float y) {
    // Frees an icon the row made itself before its pointer is overwritten, and clears the
    // ownership flag so the caller's images are not deleted later.
    FreeOwnIcon();
    m_pLeftIcon = pIcon;
    m_pSelectedLeftIcon = pSelectedIcon;
    m_fLeftIconX = x;
    m_fLeftIconY = y;
    m_bHasLeftIcon = TRUE;
}

void CListItemGL::SetIconScale(float sx, float sy) {
    if (m_pLeftIcon)
        m_pLeftIcon->SetScale(sx, sy, 1.0f, FALSE);
    if (m_pSelectedLeftIcon)
        m_pSelectedLeftIcon->SetScale(sx, sy, 1.0f, FALSE);
}

// Borrowed icons are left alone. If the selected icon is the same object, its pointer is cleared
// too, as it would otherwise dangle after the delete.
void CListItemGL::FreeOwnIcon() {
    if (!m_bOwnsLeftIcon)
        return;
    if (m_pSelectedLeftIcon == m_pLeftIcon)
        m_pSelectedLeftIcon = nullptr;
    delete m_pLeftIcon;
    m_pLeftIcon = nullptr;
    m_bOwnsLeftIcon = FALSE;
}

// Takes ownership even when creation failed, so the image object is still freed later. The
// creation result is passed through to the caller.
BOOL CListItemGL::MakeOwnIcon(CImageGL* pIcon, BOOL bCreated) {
    FreeOwnIcon();
    m_bHasLeftIcon = TRUE;
    m_bOwnsLeftIcon = TRUE;
    m_pLeftIcon = pIcon;
    // The pixels come bottom row first: the picture is turned over about y.
    TransformGL home;
    home.fRotateY = -180.0f;
    pIcon->SetDefaultTransform(home);
    return bCreated;
}

// The upload format is fixed at 5-6-5, so the buffer must hold 16-bit pixels laid out that way. A
// null image leaves the present icon as it was.
BOOL CListItemGL::SetIconFromImage(CImageBufferGL* pImage) {
    if (!pImage)
        return FALSE;
    CImageGL* pIcon = new CImageGL;
    BOOL bCreated =
        pIcon->CreateFromRaw(0, this, pImage->GetPixels(), pImage->GetBytesPerPixel(), 0, pImage->GetWidth(),
                             pImage->GetHeight(), GL_RGB, GL_UNSIGNED_SHORT_5_6_5);
    return MakeOwnIcon(pIcon, bCreated);
}

BOOL CListItemGL::SetIconFromFile(const WCHAR* path, int width, int height) {
    if (!path)
        return FALSE;
    CImageGL* pIcon = new CImageGL;
    BOOL bCreated = pIcon->CreateFromFile(0, this, path, width, height);
    return MakeOwnIcon(pIcon, bCreated);
}

// The right icons stay the caller's. With the toggle on but no alternate given, the normal icon is
// shown.
void CListItemGL::SetIcons(CImageGL* pIcon, CImageGL* pAlternate, float x, float y) {
    m_pRightIconNormal = pIcon;
    m_pRightIconAlternate = pAlternate;
    m_fRightIconX = x;
    m_fRightIconY = y;
    m_pRightIcon = m_bIconToggle && pAlternate ? pAlternate : pIcon;
}

void CListItemGL::SetIconToggle(BOOL bToggle) {
    m_bIconToggle = bToggle;
    m_pRightIcon = m_bIconToggle && m_pRightIconAlternate ? m_pRightIconAlternate : m_pRightIconNormal;
}

BOOL CListItemGL::IsHit(const TouchPoint* pt) {
    return m_bClickable && CObjectGL::HitTest(pt);
}

// An accessory control decides by its own hit test. Otherwise a strip at the right end counts:
// with the right edge at 480, a margin of 10 and an icon offset of 0, the strip is x 401 to 479.
BOOL CListItemGL::HitTestAccessory(const TouchPoint* pt) {
    if (!pt)
        return FALSE;
    if (m_pAccessory)
        return m_pAccessory->HitTest(pt);
    // A row with only a left icon has no accessory area: every point on it opens the row.
    if (!m_pRightIcon)
        return FALSE;
    const RECT& rc = m_rcScreen;
    BOOL bInside = pt->x >= rc.left && pt->x < rc.right && pt->y >= rc.top && pt->y < rc.bottom;
    return bInside &&
           pt->x > rc.right - static_cast<int>(static_cast<float>(m_iRightMargin) + 70.0f + m_fRightIconX);
}

BOOL CListItemGL::IsReady() {
    return CObjectGL::IsReady() && (!m_pAccessory || m_pAccessory->IsReady());
}

BOOL CListItemGL::OnTouchDown(const TouchPoint* pt) {
    if (HitTestAccessory(pt)) {
        // The pressed look of the right icon is the look it does not show at rest.
        m_pRightIcon = m_bIconToggle || !m_pRightIconAlternate ? m_pRightIconNormal : m_pRightIconAlternate;
        m_bAccessoryPressed = TRUE;
    }
    // The body looks pressed only when the accessory is not, so one touch shows a single pressed
    // look.
    BOOL bHit = IsHit(pt);
    if (bHit && !m_bAccessoryPressed)
        m_bPressed = TRUE;
    return bHit;
}

// The point is ignored: a release anywhere restores the resting icon, chosen by the same rule as
// in SetIconToggle.
BOOL CListItemGL::OnTouchUp(const TouchPoint*) {
    if (m_bAccessoryPressed) {
        m_pRightIcon = m_bIconToggle && m_pRightIconAlternate ? m_pRightIconAlternate : m_pRightIconNormal;
        m_bAccessoryPressed = FALSE;
    }
    m_bPressed = FALSE;
    return TRUE;
}
