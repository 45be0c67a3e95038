// The home tile 72: the SD card; clicks only while a card is present.
#pragma once

#include "WidgetPanelTile.h"

// Configures the panel tile as a nine-patch with an icon, a left-aligned white caption and an
// indicator. It starts unclickable and depends on the plugin operation to become clickable.
class CWidgetSD : public CWidgetPanelTile {
public:
    // The sprite coordinates are empty because kSprite is not set. With both indicator factors 0
    // the tile's size drops out, leaving the fixed offset x = 20, y = -20.
    static constexpr PanelTileStyle kStyle = {{},
                                              130,
                                              26,
                                              0.9f,
                                              124,
                                              50,
                                              {0.0f, 20.0f, 0.0f, -20.0f},
                                              28,
                                              nullptr,
                                              18,
                                              0,
                                              PanelTileStyle::kIndicator | PanelTileStyle::kClickIfPlugged |
                                                  PanelTileStyle::kOpFocus | PanelTileStyle::kOpPlugin |
                                                  PanelTileStyle::kOpEnable,
                                              u"CWidgetSD::OperateControl"};
    CWidgetSD() : CWidgetPanelTile(kStyle) {}
};
