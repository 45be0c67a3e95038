// The home tile 69: the TV tuner.
#pragma once

#include "WidgetTile.h"

// Supplies CWidgetTile with a constant style and nothing else; the tile's drawing and operations
// come from the base class.
class CWidgetDTV : public CWidgetTile {
public:
    // The caption is a literal here, and focus, plug-in and enable flags are set together.
    static constexpr TileStyle kStyle = {0,
                                         u"DTV",
                                         18,
                                         0,
                                         {162, 162, 163, 161},
                                         1,
                                         TileStyle::kIconShowsFocus | TileStyle::kOpFocus |
                                             TileStyle::kOpPlugin | TileStyle::kOpEnable,
                                         u"CWidgetDTV::OperateControl"};
    CWidgetDTV() : CWidgetTile(kStyle) {}
};
