// The home tile 70: an iPod; clicks only while one is plugged in.
#pragma once

#include "WidgetTile.h"

class CWidgetiPod : public CWidgetTile {
public:
    static constexpr TileStyle kStyle = {
        0,
        u"iPod",
        18,
        0,
        {152, 152, 153, 151},
        0,
        TileStyle::kIconShowsFocus | TileStyle::kClickIfPlugged | TileStyle::kOpFocus | TileStyle::kOpPlugin |
            TileStyle::kOpEnable | TileStyle::kLogFocus | TileStyle::kLogIpod,
        u"CWidgetiPod::OperateControl"};
    CWidgetiPod() : CWidgetTile(kStyle) {}
};
