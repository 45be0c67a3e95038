// The home tile 76: the AUX input.
#pragma once

#include "WidgetTile.h"

// Adds no behaviour of its own: the constructor hands a compile-time style to CWidgetTile, and a
// change to this tile is a change to that table.
class CWidgetAUXCore : public CWidgetTile {
public:
    // The flags are bits joined into one value; kOpEnable is not among them.
    static constexpr TileStyle kStyle = {18,
                                         nullptr,
                                         18,
                                         0,
                                         {149, 149, 150, 148},
                                         1,
                                         TileStyle::kIconShowsFocus | TileStyle::kOpFocus |
                                             TileStyle::kOpPlugin | TileStyle::kLogPlugin,
                                         u"CWidgetAUXCore::OperateControl"};
    CWidgetAUXCore() : CWidgetTile(kStyle) {}
};
