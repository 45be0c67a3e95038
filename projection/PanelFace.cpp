/*
 * Prepares buttons as plain text fields and fades panels by first setting a start alpha at once,
 * then animating to the end value.
 */
#include "PanelFace.h"

namespace {

constexpr int kCentred = 5; // caption alignment
const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

} // namespace

void CPanelFace::InitCaptionField(CButtonGL& field, CTextGL* pText, int width, int height, float y) {
    field.Initialize(0, nullptr, nullptr);
    field.SetTextObject(pText);
    field.ShowCaption(TRUE);
    field.ShowBackground(FALSE);
    field.SetCaptionColor(kWhite, kWhite);
    field.SetCaptionAlign(kCentred);
    field.SetSizeWH(width, height, FALSE);
    field.SetPos(0.0f, y, 0.0f, FALSE);
}

void CPanelFace::FadeIn(CPanelGL& panel, AnimationId idAnimation) {
    if (idAnimation != 0) {
        // The start value is set without animation, so the fade does not depend on the alpha an
        // earlier FadeOut left.
        panel.SetAlpha(0.1f, FALSE);
        panel.SetAlpha(1.0f, TRUE);
    } else {
        panel.SetAlpha(1.0f, FALSE);
    }
}

void CPanelFace::FadeOut(CPanelGL& panel) {
    panel.SetAlpha(1.0f, FALSE);
    panel.SetAlpha(0.0f, TRUE);
}
