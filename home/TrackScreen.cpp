/*
 * Works out the step a flick asks for, the scale that fits a cover into its frame, and the
 * backdrop's picture and alpha. The functions keep no state of their own.
 */
#include "TrackScreen.h"

#include <algorithm>

#include "base/AppConfig.h"
#include "gui/DrawGL.h"
#include "gui/ImageGL.h"
#include "gui/TexManagerGL.h"

int CTrackScreen::FlickStep(int type, int startY, int magnitude, int direction) {
    // The start must lie above y 400 and the magnitude must exceed 1000; exactly 1000 gives 0.
    if (type != GID_SCROLL || startY >= 400 || magnitude <= 1000)
        return 0;
    return direction == 2 ? 1 : direction == 4 ? -1 : 0;
}

int CTrackScreen::FlickStep(const void* pGesture) {
    if (!pGesture)
        return 0;
    const GESTUREINFO* g = static_cast<const GESTUREINFO*>(pGesture);
    return FlickStep(static_cast<int>(g->dwID), g->ptsLocation.y, GID_SCROLL_VELOCITY(g->ullArguments),
                     static_cast<int>(GID_SCROLL_DIRECTION(g->ullArguments)));
}

void CTrackScreen::FitCover(CImageGL* pCover, const CImageGL& frame, float room) {
    int cover[2], box[2];
    pCover->GetSize(cover);
    frame.GetSize(box);
    if (cover[0] <= 0 || cover[1] <= 0 || box[0] <= 0 || box[1] <= 0)
        return;
    // The 1.0 keeps a small cover from being enlarged. A 500 × 250 cover in a 200 × 200 frame with
    // room 0.9 gets min(1, 0.36, 0.72) = 0.36, so 180 × 90.
    pCover->SetUniformScale(std::min({1.0f, room * static_cast<float>(box[0]) / static_cast<float>(cover[0]),
                                      room * static_cast<float>(box[1]) / static_cast<float>(cover[1])}));
}

void CTrackScreen::DrawBackdrop(CTexManagerGL* pTexManager, float alpha) {
    CAppConfig* config = pTexManager ? pTexManager->GetConfig() : nullptr;
    const float luminance = config ? config->GetData().fBackLuminance : 1.0f;
    const BOOL bBlur = config && config->GetData().bBlurEffect;
    const float back[4] = {1.0f, 1.0f, 1.0f, alpha * luminance};
    DrawPicture(CTexManagerGL::TextureOf(pTexManager, bBlur ? 2000 : 2001), 0.0f, 0.0f, 800.0f, 480.0f, back);
}
