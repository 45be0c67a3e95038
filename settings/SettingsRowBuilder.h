// The building blocks the audio, equaliser and advanced pages share: the settings record behind the
// texture manager, the skin's switch and slider looks, and white left-aligned row captions.
#pragma once

#include "base/AppConfig.h"
#include "base/ScreenMetrics.h"
#include "gui/ButtonGL.h"
#include "gui/SliderGL.h"
#include "gui/TexManagerGL.h"

namespace settings_rows {

constexpr int kSwitchOn = 10;
// The container's side menu takes this much (design pixels) of the screen's left.
constexpr int kSideMenu = 186;
inline float Sx() {
    return ScreenScaleX;
}
inline float Sy() {
    return ScreenScaleY;
}
extern const float kWhite[4];

// The record of the texture manager, or a process-wide empty one without it (tests, early start).
AppConfigData& Data(CTexManagerGL* pTexManager);
void SaveSoon(CTexManagerGL* pTexManager);

// The toolkit's on/off switch: track 642, fill 641, thumb 640, 116 x 64 unscaled, 0..10.
void BuildSwitch(CSliderGL* pSwitch, CControlGL* pParent, CTexManagerGL* pTexManager, int id, float x,
                 float y, BOOL bOn);
// A slider that reports while dragged, taken only by its thumb, its value drawn beside the thumb.
void BuildSlider(CSliderGL* pSlider, CControlGL* pParent, CTexManagerGL* pTexManager, int id,
                 const SliderParams& params, int minimum, int maximum, int value);
// A caption row: up picture idUp (0 none: no background), white caption aligned as given.
void BuildLabel(CButtonGL* pLabel, CControlGL* pParent, CTexManagerGL* pTexManager, CTextGL* pText, int id,
                int idUp, int idDown, const WCHAR* pCaption, int width, int height, float x, float y);

// A white title whose left edge is at x, drawn with the shared text object at its current scale.
void DrawTitle(CControlGL* pPage, CTextGL* pText, const WCHAR* pTitle, float x, float y, float alpha);

} // namespace settings_rows
