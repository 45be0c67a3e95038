// Drawing the button: press highlight, background by state, captions, icon, then what a held finger
// and a played bounce have to send.
#include "ButtonGL.h"
#include "DrawGL.h"
#include "TextGL.h"
#include "TextureGL.h"

// The lock is held for the whole frame so that SetCaption cannot free the text while it is drawn.
// A hidden or off-screen button also skips StepHold and FinishPendingNotify in that frame, while
// EndAnimationFrame and the matrix pop run in either case.
void CButtonGL::Render() {
    EnterCriticalSection(m_pCaptionLock);
    if (!m_bEnabled)
        m_fBrightness = 0.5f;
    glPushMatrix();
    // With a caption the scale is applied around the background alone: text and icons keep their size.
    m_bApplyScale = !IsCaptionDrawn();
    ApplyTransform();
    if (m_bDrawEnable && m_bVisible && IsOnScreen()) {
        RenderPressEffect();
        if (m_bShowBackground)
            RenderBackground();
        if (IsCaptionDrawn() && m_pText)
            RenderCaptions();
        RenderIcon();
        StepHold();
        FinishPendingNotify();
    }
    EndAnimationFrame();
    glPopMatrix();
    LeaveCriticalSection(m_pCaptionLock);
}

void CButtonGL::RenderPressEffect() {
    if (!m_bPressEffect || !m_imgPressEffect.IsVisible())
        return;
    m_imgPressEffect.Render();
    // Tested after drawing, so the frame that ends the animation is still shown; while the button
    // is pressed the highlight stays up.
    if (m_imgPressEffect.IsAnimationDone() && m_iStatus != kPressed)
        m_imgPressEffect.SetVisible(FALSE, FALSE);
}

void CButtonGL::RenderBackground() {
    // This has to be the same condition that clears m_bApplyScale in Render, or the background
    // would be scaled twice or not at all.
    BOOL bScaled = IsCaptionDrawn();
    if (bScaled) {
        glPushMatrix();
        glScalef(m_tfCurrent.fScaleX, m_tfCurrent.fScaleY, m_tfCurrent.fScaleZ);
    }
    DrawBackgroundOf(m_iStatus);
    if (bScaled)
        glPopMatrix();
}

// At native size the picture itself; resized, its texture as a nine-patch with a 12 px border.
void CButtonGL::DrawState(CImageGL& image) {
    if (IsNativeSize()) {
        image.SetBrightness(m_fBrightness);
        image.SetAlpha(m_fAlpha, FALSE);
        image.Render();
        return;
    }
    DrawStateNinePatch(image.GetTexture(), m_fBrightness, m_fBrightness, m_fBrightness, GL_MODULATE);
}

void CButtonGL::DrawStateNinePatch(CTextureGL* pTexture, float r, float g, float b, float mode) {
    const float rgba[4] = {r, g, b, m_fAlpha};
    // The 24 taken off are the two 12 px borders: a width of 200 leaves 176 for the middle.
    DrawNinePatchTexture(pTexture, 0.0f, 0.0f, static_cast<float>(m_iWidth - 24),
                         static_cast<float>(m_iHeight - 24), 12.0f, rgba, TRUE, mode, TRUE);
}

void CButtonGL::DrawFrame(float r, float g, float b, float a) {
    const float rgba[4] = {r, g, b, a};
    // The border is 8 px here, hence 16. GL_ADD adds the colour to the frame's own, so black
    // leaves that unchanged.
    DrawBuiltinFrame(2, 0.0f, 0.0f, static_cast<float>(m_iWidth - 16), static_cast<float>(m_iHeight - 16),
                     8.0f, rgba, TRUE, GL_ADD);
}

// Missing pictures are replaced step by step: selected tries its own, then the down picture, then
// the up picture, then the built-in frame. An unknown status draws nothing.
void CButtonGL::DrawBackgroundOf(int status) {
    const BOOL bUp = m_imgUp.HasTexture();
    switch (status) {
    case kNormal:
        if (bUp)
            DrawState(m_imgUp);
        else
            DrawFrame(m_fFrameColor[0], m_fFrameColor[1], m_fFrameColor[2], m_fAlpha);
        break;
    case kPressed:
        if (m_imgDown.HasTexture())
            DrawState(m_imgDown);
        else if (bUp)
            DrawState(m_imgUp);
        else
            DrawFrame(0.0f, 0.6f, 0.6f, m_fAlpha);
        break;
    // With an up picture alone, a nine-patch is drawn even at native size, because DrawState
    // cannot pass on the yellow tint.
    case kSelected:
        if (m_imgSelected.HasTexture())
            DrawState(m_imgSelected);
        else if (m_imgDown.HasTexture())
            DrawState(m_imgDown);
        else if (bUp)
            DrawStateNinePatch(m_imgUp.GetTexture(), 0.3f, 0.3f, 0.0f, GL_ADD);
        else
            DrawFrame(0.0f, 0.6f, 0.6f, m_fAlpha);
        break;
    case kInactive:
        if (m_imgFourth.HasTexture()) {
            DrawState(m_imgFourth);
        } else if (bUp && IsNativeSize()) {
            // DrawState reads the member, so it is set to 0.5 for this call and put back; captions
            // and icon are drawn later with the former value.
            float fBrightness = m_fBrightness;
            m_fBrightness = 0.5f;
            DrawState(m_imgUp);
            m_fBrightness = fBrightness;
        } else if (bUp) {
            DrawStateNinePatch(m_imgUp.GetTexture(), 0.5f, 0.5f, 0.5f, GL_MODULATE);
        } else {
            DrawFrame(0.0f, 0.0f, 0.0f, 0.4f);
        }
        break;
    default:
        break;
    }
}

// Positions count from the button's centre with y upwards, and x, y is the text's top left corner.
// On a 200 x 60 button a text of 80 x 20 gets -40, 30 + 20 + 4 = 54 with alignment 3, and -40, 10
// with alignment 5, or -39, 9 while pressed. An unknown alignment gives 0, 0 and ignores the
// offsets.
void CButtonGL::PlaceText(int alignment, int ox, int oy, int size[2], int* px, int* py) const {
    const int tw = size[0], th = size[1], w = m_iWidth, h = m_iHeight;
    int x = 0, y = 0;
    switch (alignment) {
    case 1: // below the button
        x = -tw / 2 + ox;
        y = -h / 2 - 10 + oy;
        break;
    case 2: // left
        x = -w / 2 + ox;
        y = th / 2 + oy;
        break;
    case 3: // above the button
        x = -tw / 2 + ox;
        y = h / 2 + th + oy + 4;
        break;
    case 4: // right
        x = w / 2 - tw + ox;
        y = th / 2 + oy;
        break;
    case 5: // centre, pushed in while pressed
        x = -tw / 2 + ox;
        y = th / 2 + oy;
        if (m_bShowBackground && m_iStatus == kPressed) {
            x += 1;
            y -= 1;
        }
        break;
    case 6: // upper right quarter
        x = -tw / 2 + w / 4 + ox;
        y = th / 2 - h / 4 + oy;
        break;
    default:
        break;
    }
    *px = x;
    *py = y;
}

// The text object is shared, so parent, scale, text, position and colour are set anew on each
// call. The scale has to come before MeasureText, whose result PlaceText needs.
void CButtonGL::RenderCaptions() {
    CTextGL* pText = m_pText;
    pText->SetParent(this);
    SetTextScale(m_iCaptionGlyph);
    pText->SetText(m_pCaption);
    int size[2] = {};
    pText->MeasureText(m_pCaption, size);
    int x = 0, y = 0;
    PlaceText(m_iCaptionAlign, m_iCaptionOffset[0], m_iCaptionOffset[1], size, &x, &y);
    pText->SetPos(static_cast<float>(x), static_cast<float>(y), 0.0f, FALSE);
    const BOOL bPressedColour = m_iStatus == kPressed || m_iStatus == kSelected;
    const float* pColour = bPressedColour ? m_fPressedCaptionColor : m_fCaptionColor;
    pText->SetColor(pColour, FALSE);
    pText->SetAlpha(m_bEnabled ? m_fAlpha : 0.4f, FALSE);
    pText->SetBrightness(m_fBrightness);
    pText->Render();
    if (!m_pSubCaption)
        return;

    // Colour and brightness carry over from the caption; only the alpha is set again.
    SetTextScale(m_iSubCaptionGlyph);
    pText->SetText(m_pSubCaption);
    pText->MeasureText(m_pSubCaption, size);
    PlaceText(m_iSubCaptionAlign, 0, 0, size, &x, &y);
    x += m_iSubCaptionOffset[0];
    // The sub-caption moves down by the caption's glyph size: centred and 16 px tall under a glyph
    // size of 24, it gets y = 8 - 24 = -16 before its own offset.
    y = y - m_iCaptionGlyph[0] + m_iSubCaptionOffset[1];
    pText->SetPos(static_cast<float>(x), static_cast<float>(y), 0.0f, FALSE);
    pText->SetAlpha(m_bEnabled ? 0.7f * m_fAlpha : 0.4f, FALSE);
    pText->Render();
}

void CButtonGL::RenderIcon() {
    // Selected and inactive take the pressed icon too; without one the normal icon serves for
    // every status.
    CObjectGL* pIcon = m_iStatus == kNormal || !m_pPressedIcon ? m_pIcon : m_pPressedIcon;
    if (!pIcon)
        return;
    pIcon->SetAlpha(m_fAlpha, FALSE);
    pIcon->SetBrightness(m_fBrightness);
    pIcon->SetScale(1.0f, 1.0f, 1.0f, FALSE);
    pIcon->Render();
}
