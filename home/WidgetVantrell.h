// The home tile 64: the phone-link application; its indicator shows a connected phone.
#pragma once

#include "WidgetPanelTile.h"

// Configures a panel tile whose background is cut from the sprite texture, with a dark caption and
// no icon. Lacking kClickIfPlugged, it does not need a connected phone to be clickable.
class CWidgetVantrell : public CWidgetPanelTile {
public:
    // The indicator keeps 30 from the right and bottom edges at any tile size: for 200 × 160, x =
    // 100 - 30 = 70 and y = -80 + 30 = -50.
    static constexpr PanelTileStyle kStyle = {{0.0078f, 0.6406f, 0.0078f, 0.3359f},
                                              0,
                                              0,
                                              0.9f,
                                              0,
                                              0,
                                              {1.0f, -30.0f, -1.0f, 30.0f},
                                              13,
                                              nullptr,
                                              18,
                                              0,
                                              PanelTileStyle::kSprite | PanelTileStyle::kIndicator |
                                                  PanelTileStyle::kDarkCaption | PanelTileStyle::kOpPlugin |
                                                  PanelTileStyle::kOpEnable,
                                              u"CWidgetVantrell::OperateControl"};
    CWidgetVantrell() : CWidgetPanelTile(kStyle) {}
};
