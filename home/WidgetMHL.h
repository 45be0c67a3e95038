// The home tile 67: the MHL/HDMI input.
#pragma once

#include "WidgetPanelTile.h"

class CWidgetMHL : public CWidgetPanelTile {
public:
    static constexpr PanelTileStyle kStyle = {
        {}, 130, 26, 0.9f, 127, 30, {}, 16, nullptr, 18, 0, 0, u"CWidgetMHL::OperateControl"};
    CWidgetMHL() : CWidgetPanelTile(kStyle) {}
};
