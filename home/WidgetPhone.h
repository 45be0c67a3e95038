// The home tile 62: a phone connected over Bluetooth; its flag is also the click's value.
#pragma once

#include "WidgetTile.h"

class CWidgetPhone : public CWidgetTile {
public:
    static constexpr TileStyle kStyle = {91,
                                         nullptr,
                                         18,
                                         0,
                                         {123, 123, 124, 122},
                                         0,
                                         TileStyle::kIconAtFixed21 | TileStyle::kValueIsPlugin |
                                             TileStyle::kOpPlugin | TileStyle::kOpEnable,
                                         u"CWidgetPhone::OperateControl"};
    CWidgetPhone() : CWidgetTile(kStyle) {}
};
