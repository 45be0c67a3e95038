// The home tile 79: the equaliser settings.
#pragma once

#include "WidgetPanelTile.h"

class CWidgetEQ : public CWidgetPanelTile {
public:
    static constexpr PanelTileStyle kStyle = {
        {}, 130, 26, 0.7f, 117, 30, {}, 20, nullptr, 18, 15, 0, u"CWidgetEQ::OperateControl"};
    CWidgetEQ() : CWidgetPanelTile(kStyle) {}
};
