// The home tile 63: the navigation program; always present.
#pragma once

#include "WidgetTile.h"

// Passes a constant style to CWidgetTile and adds nothing else, so the tile's behaviour follows
// from the table and the base class.
class CWidgetNaviCore : public CWidgetTile {
public:
    // kOpPlugin is left out, as presence does not change for this tile.
    static constexpr TileStyle kStyle = {14,
                                         nullptr,
                                         18,
                                         0,
                                         {117, 117, 118, 116},
                                         1,
                                         TileStyle::kIconAtFixed21 | TileStyle::kOpFocus |
                                             TileStyle::kLogFocus,
                                         u"CWidgetNaviCore::OperateControl"};
    CWidgetNaviCore() : CWidgetTile(kStyle) {}
};
