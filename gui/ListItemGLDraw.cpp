// How a row draws itself.
#include <algorithm>

#include "DrawGL.h"
#include "ImageGL.h"
#include "ListItemGL.h"
#include "TextGL.h"

namespace {

const float kEnvModulate = static_cast<float>(GL_MODULATE);
// The least space between two texts of a row, and between a text and the right icon.
constexpr float kTextGap = 10.0f;

// The row's origin is its middle, so the line runs the same length up and down from it. The
// vertices sit in a local array, which works because glDrawArrays reads them before this returns;
// a later draw has to set its own vertex pointer. DrawSeparators turns the vertex array on and
// texturing off first.
void DrawLine(float x, float halfHeight, float grey) {
    const GLfloat vertices[] = {x, -halfHeight, 0.0f, x, halfHeight, 0.0f};
    glColor4f(grey, grey, grey, 0.5f);
    glVertexPointer(3, GL_FLOAT, 0, vertices);
    glDrawArrays(GL_LINES, 0, 2);
}

// Gives 0 for a null icon, so callers can put the width into their sums without a test.
int IconWidth(CObjectGL* pIcon) {
    int size[2] = {};
    if (pIcon)
        pIcon->GetScaledSize(size);
    return size[0];
}

} // namespace

// Pressed wins over selected, and the pressed colour is copied with its own alpha and without the
// factor. The other two are dimmed and made opaque: white at factor 0.6 becomes 0.6, 0.6, 0.6, 1.
void CListItemGL::StateColor(float factor, float out[4]) const {
    const float* base = m_bSelected ? m_fSelectedColor : m_fNormalColor;
    if (m_bPressed) {
        for (int i = 0; i < 4; ++i)
            out[i] = m_fPressedColor[i];
        return;
    }
    for (int i = 0; i < 3; ++i)
        out[i] = base[i] * factor;
    out[3] = 1.0f;
}

// A row that is not clickable keeps the normal picture in each state. A pressed row without a
// pressed picture is treated as if it were not pressed. The result may be null, and Render then
// draws no background.
CTextureGL* CListItemGL::Background() const {
    if (m_bPressed && m_pBackground[2] && m_bClickable)
        return m_pBackground[2];
    // A selected row without a selected picture has no background at all.
    if (m_bSelected && m_bClickable)
        return m_pBackground[1];
    return m_pBackground[0];
}

void CListItemGL::DrawSeparators() const {
    glDisable(GL_TEXTURE_2D);
    glEnableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    float half = static_cast<float>(m_iHeight) / 2.0f;
    float left = 96.0f - static_cast<float>(m_iWidth) / 2.0f;
    // One groove lies in the middle and one 96 pixels from the left edge, which is x = -144 in a
    // row 480 wide. Each is a black and a grey line two pixels apart.
    for (float x : {0.0f, left}) {
        DrawLine(x - 1.0f, half, 0.0f);
        DrawLine(x + 1.0f, half, 0.5f);
    }
}

void CListItemGL::DrawIcons(float brightness) {
    float W = static_cast<float>(m_iWidth);
    float H = static_cast<float>(m_iHeight);
    CImageGL* pLeft = (m_bSelected || m_bPressed) && m_pSelectedLeftIcon ? m_pSelectedLeftIcon : m_pLeftIcon;
    if (m_bHasLeftIcon && pLeft) {
        int size[2];
        pLeft->GetSize(size);
        // Only icons taller than the row are scaled: one 120 high in a row of 80 gets 80 / 120,
        // about 0.67. This has to come before IconWidth, which reads the scaled width.
        if (size[1] > m_iHeight)
            pLeft->SetUniformScale(H / static_cast<float>(size[1]));
        float w = static_cast<float>(IconWidth(pLeft));
        // Positions are centres measured from the row's middle. An icon 64 wide in a row of 480
        // goes to 32 - 240 = -208, flush with the left edge, before its own offset is added.
        pLeft->SetPos(w / 2.0f - W / 2.0f + m_fLeftIconX, m_fLeftIconY, 0.0f, FALSE);
        pLeft->SetBrightness(brightness);
        pLeft->SetAlpha(m_fAlpha, FALSE);
        pLeft->Render();
    }
    if (m_pRightIcon) {
        float w = static_cast<float>(IconWidth(m_pRightIcon));
        // The offset is subtracted here, so a positive m_fRightIconX moves the right icon inwards,
        // to the left.
        m_pRightIcon->SetPos(W / 2.0f - w / 2.0f - 2.0f - static_cast<float>(m_iRightMargin) - m_fRightIconX,
                             m_fRightIconY, 0.0f, FALSE);
        m_pRightIcon->SetBrightness(brightness);
        m_pRightIcon->SetAlpha(m_fAlpha, FALSE);
        m_pRightIcon->Render();
    }
    if (m_pAccessory) {
        float w = static_cast<float>(IconWidth(m_pAccessory));
        m_pAccessory->SetPos(W / 2.0f - w / 2.0f - 25.0f, 0.0f, 0.0f, FALSE);
        m_pAccessory->SetBrightness(brightness);
        m_pAccessory->SetAlpha(m_fAlpha, FALSE);
        m_pAccessory->Render();
    }
}

void CListItemGL::DrawCaption(float brightness, float alpha, int iconWidth) {
    CTextGL* t = m_pText;
    float W = static_cast<float>(m_iWidth);
    float H = static_cast<float>(m_iHeight);
    float I = static_cast<float>(iconWidth);
    PrepareText(m_pCaption, m_iCaptionSize, brightness, alpha);
    if (m_bClipCaption) {
        float captionX = m_iTextAlignment == 2 ? 0.0f : m_fCaptionX;
        // With width 480, caption offset 10, no margin and no left icon, the room is 480 - 10 - 40
        // = 430. A right icon 40 wide without an offset lowers it to 480 - 10 - 40 - 2 - 10 = 418.
        float room = W - static_cast<float>(m_iRightMargin) - captionX - (m_bHasLeftIcon ? I + 64.0f : 40.0f);
        // Nor under the right icon: the caption ends a gap before it.
        if (m_pRightIcon)
            room = std::min(
                room, W - static_cast<float>(m_iRightMargin) - captionX - (m_bHasLeftIcon ? I : 0.0f) -
                          static_cast<float>(IconWidth(m_pRightIcon)) - 2.0f - m_fRightIconX - kTextGap);
        // Set before measuring: the measured box is the one the ellipsis cuts.
        t->SetMaxWidth(TRUE, static_cast<int>(room));
    }
    int size[2];
    t->GetTextSize(size);
    float tw = static_cast<float>(size[0]);
    float th = static_cast<float>(size[1]);
    float x = 0.0f;
    // x is the text's left edge. Alignment 2 centres the caption, 3 ends it at the right edge, and
    // other values start it at the left, after the icon. When centring, m_fCaptionX counts only if
    // there is a left icon.
    if (m_iTextAlignment == 2)
        x = m_bHasLeftIcon ? I - tw / 2.0f + m_fCaptionX : -tw / 2.0f;
    else if (m_iTextAlignment == 3)
        x = W / 2.0f - tw + m_fCaptionX;
    else
        x = (m_bHasLeftIcon ? I : 0.0f) - W / 2.0f + m_fCaptionX;
    // y is the box's top edge. With a tag text the caption moves to the upper half: in a row of
    // 80, a text 30 high starts at 15 + 20 - 2.5 = 32.5 and ends at 2.5, leaving the lower half
    // free.
    float y = m_pTagText ? th / 2.0f + H / 4.0f - 2.5f : th / 2.0f;
    t->SetPos(x, y, 0.0f, FALSE);
    t->SetColor(m_bPressed ? m_fPressedColor : m_bSelected ? m_fSelectedColor : m_fNormalColor, FALSE);
    t->Render();
    // The text object is shared, so the limit is lifted again; otherwise it would also cut the
    // next text drawn.
    if (m_bClipCaption)
        t->SetMaxWidth(FALSE, 100);
}

void CListItemGL::PrepareText(const WCHAR* text, int pixelSize, float brightness, float alpha) {
    // Also for a row without a caption: placing the text walks its parents, and the row that drew
    // it last may have been deleted.
    m_pText->SetParent(this);
    m_pText->SetBrightness(brightness);
    m_pText->SetAlpha(alpha, FALSE);
    m_pText->SetText(text);
    // Scale 1 stands for 32 pixels, so the default caption size of 28 gives 0.875. Callers measure
    // after this call, because the measured size depends on the text and scale set here.
    float scale = static_cast<float>(pixelSize) / 32.0f;
    m_pText->SetScale(scale, scale);
}

void CListItemGL::DrawLowerLine(float x, int textHeight, float colourFactor) {
    // The box's top edge half its height above the lower half's middle.
    m_pText->SetPos(x, static_cast<float>(textHeight) / 2.0f - static_cast<float>(m_iHeight) / 4.0f, 0.0f,
                    FALSE);
    float rgba[4];
    StateColor(colourFactor, rgba);
    m_pText->SetColor(rgba, FALSE);
    m_pText->Render();
}

float CListItemGL::DrawTagText(float brightness, float alpha, int iconWidth) {
    PrepareText(m_pTagText, m_iTagTextSize, brightness, alpha);
    int size[2];
    m_pText->GetTextSize(size);
    float x = (m_bHasLeftIcon ? static_cast<float>(iconWidth) : 0.0f) - static_cast<float>(m_iWidth) / 2.0f +
              m_fTagTextX;
    DrawLowerLine(x, size[1], 0.6f);
    // Render hands this end to DrawSubText, which is why the tag text is drawn first.
    return x + static_cast<float>(size[0]);
}

void CListItemGL::DrawSubText(float brightness, float alpha, float lineStart) {
    PrepareText(m_pSubText, m_iSubTextSize, brightness, alpha);
    float W = static_cast<float>(m_iWidth);
    float M = static_cast<float>(m_iRightMargin);
    // The right end of the sub text leaves space for whatever stands there: the accessory's real
    // width plus 20, a fixed 80 for a right icon, or 20 for the bare edge.
    float end = m_pAccessory
                    ? W / 2.0f - static_cast<float>(IconWidth(m_pAccessory)) - M - 20.0f + m_fSubTextX
                    : W / 2.0f - (m_pRightIcon ? 80.0f : 20.0f) - M + m_fSubTextX;
    // With clip caption the sub text is cut with an ellipsis where it would reach the tag text.
    const BOOL clip = m_bClipCaption && end - lineStart - kTextGap > 0.0f;
    if (clip)
        m_pText->SetMaxWidth(TRUE, static_cast<int>(end - lineStart - kTextGap));
    // Measured after the limit is set, so that a shortened text still ends exactly at the right
    // end.
    int size[2];
    m_pText->GetTextSize(size);
    DrawLowerLine(end - static_cast<float>(size[0]), size[1], 0.85f);
    if (clip)
        m_pText->SetMaxWidth(FALSE, 100);
}

void CListItemGL::Render() {
    glPushMatrix();
    ApplyTransform();
    if (!m_bEnabled)
        m_fBrightness = 0.5f;
    if (m_bDrawEnable) {
        float b = m_fBrightness;
        float W = static_cast<float>(m_iWidth);
        float H = static_cast<float>(m_iHeight);
        float M = static_cast<float>(m_iRightMargin);
        float L = m_fLeftMargin;
        if (CTextureGL* pBackground = Background()) {
            const float rgba[4] = {b, b, b, m_fAlpha};
            // Each margin shortens the picture on its own side. With width 480, left margin 20 and
            // right margin 40, it is 404 wide around x = -10, which leaves 28 pixels on the left
            // and 48 on the right.
            DrawNinePatchTexture(pBackground, L / 2.0f - M / 2.0f, 0.0f, W - M - 16.0f - L, H - 16.0f, 8.0f,
                                 rgba, TRUE, kEnvModulate, TRUE);
        }
        if (m_bSeparators)
            DrawSeparators();
        DrawIcons(b);
        // Taken after DrawIcons, which may have shrunk the icon. The normal icon is measured even
        // while the selected look is drawn, so both looks share one text start.
        int iconWidth = m_bHasLeftIcon ? IconWidth(m_pLeftIcon) : 0;
        float textAlpha = m_bEnabled ? m_fAlpha : 0.4f;
        if (m_pText && m_pCaption)
            DrawCaption(b, textAlpha, iconWidth);
        // Where the lower line is free for the sub text: after the tag text, else the row's left edge.
        float lineStart = -W;
        if (m_pText && m_pTagText)
            lineStart = DrawTagText(b, textAlpha, iconWidth);
        if (m_pText && m_bShowSubText && m_pSubText)
            DrawSubText(b, textAlpha, lineStart);
    }
    EndAnimationFrame();
    glPopMatrix();
}
