// The home tile 74: Bluetooth audio; its flag is also the click's value.
#pragma once

#include "WidgetTile.h"

// Differs from its sibling tiles by data alone: the constructor passes a constant style to
// CWidgetTile, which supplies the behaviour.
class CWidgetBluetooth : public CWidgetTile {
public:
    // kValueIsPlugin sits beside kOpPlugin here, since the click's value is taken from the flag
    // that operation brings.
    static constexpr TileStyle kStyle = {97,
                                         nullptr,
                                         18,
                                         0,
                                         {108, 108, 109, 107},
                                         0,
                                         TileStyle::kIconAtFixed21 | TileStyle::kValueIsPlugin |
                                             TileStyle::kOpFocus | TileStyle::kOpPlugin |
                                             TileStyle::kOpEnable,
                                         u"CWidgetBluetooth::OperateControl"};
    CWidgetBluetooth() : CWidgetTile(kStyle) {}
};
