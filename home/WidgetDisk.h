// The home tile 66: the disc drive.
#pragma once

#include "WidgetTile.h"

// Supplies a constant style to CWidgetTile and inherits its whole behaviour, so this tile is
// altered through the table.
class CWidgetDisk : public CWidgetTile {
public:
    // The focus and plug-in flags are set, but kOpEnable is not.
    static constexpr TileStyle kStyle = {17,
                                         nullptr,
                                         18,
                                         0,
                                         {155, 155, 156, 154},
                                         1,
                                         TileStyle::kIconShowsFocus | TileStyle::kOpFocus |
                                             TileStyle::kOpPlugin,
                                         u"CWidgetDisk::OperateControl"};
    CWidgetDisk() : CWidgetTile(kStyle) {}
};
