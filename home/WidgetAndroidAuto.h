// The home tile 80: an Android Auto phone; clicks only while one is connected.
#pragma once

#include "WidgetTile.h"

class CWidgetAndroidAuto : public CWidgetTile {
public:
    static constexpr TileStyle kStyle = {
        0,
        u"Android Auto",
        16,
        0,
        {120, 120, 121, 119},
        0,
        TileStyle::kIconShowsFocus | TileStyle::kClickIfPlugged | TileStyle::kOpFocus | TileStyle::kOpPlugin |
            TileStyle::kOpEnable | TileStyle::kLogFocus | TileStyle::kLogEveryCall,
        u"CWidgetAndroidAuto::OperateControl"};
    CWidgetAndroidAuto() : CWidgetTile(kStyle) {}
};
