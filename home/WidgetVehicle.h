// The home tile 65: the vehicle information.
#pragma once

#include "WidgetTile.h"

// A framed tile with a fixed look apart from being pressed. Its style has no kOp flag, so
// CWidgetTile::OperateControl ignores focus, plugin and enable operations sent to it.
class CWidgetVehicle : public CWidgetTile {
public:
    static constexpr TileStyle kStyle = {21,
                                         nullptr,
                                         18,
                                         0,
                                         {111, 111, 112, 110},
                                         TileStyle::kNoPlugin,
                                         TileStyle::kIconPlainScale | TileStyle::kPressOnly,
                                         u"CWidgetVehicle::OperateControl"};
    CWidgetVehicle() : CWidgetTile(kStyle) {}
};
