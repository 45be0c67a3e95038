// The home tile 81: the WebLink phone link; clicks only while its window is shown.
#pragma once

#include "WidgetPanelTile.h"

class CWidgetWeblink : public CWidgetPanelTile {
public:
    static constexpr PanelTileStyle kStyle = {
        {},
        148,
        24,
        1.0f,
        128,
        0,
        {1.0f, -25.0f, -1.0f, 35.0f},
        0,
        u"WebLink",
        18,
        15,
        PanelTileStyle::kIndicator | PanelTileStyle::kCaptionCentred | PanelTileStyle::kIconFixedScale |
            PanelTileStyle::kClickIfPlugged | PanelTileStyle::kOpPlugin | PanelTileStyle::kOpEnable |
            PanelTileStyle::kLogEveryCall,
        u"CWidgetWeblink::OperateControl"};
    CWidgetWeblink() : CWidgetPanelTile(kStyle) {}
};
