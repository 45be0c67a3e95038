// The home tile 73: the USB drives; clicks only while one is present.
#pragma once

#include "WidgetTile.h"

// A framed tile that starts absent: inactive icon, caption at half alpha and no clicks until the
// plugin operation arrives. As kIconShowsFocus is not set, focus changes only the frame and the
// icon tells presence alone.
class CWidgetUSB : public CWidgetTile {
public:
    static constexpr TileStyle kStyle = {27,
                                         nullptr,
                                         18,
                                         0,
                                         {132, 132, 133, 131},
                                         0,
                                         TileStyle::kClickIfPlugged | TileStyle::kOpFocus |
                                             TileStyle::kOpPlugin | TileStyle::kOpEnable |
                                             TileStyle::kLogPlugin,
                                         u"CWidgetUSB::OperateControl"};
    CWidgetUSB() : CWidgetTile(kStyle) {}
};
