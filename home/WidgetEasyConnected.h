// The home tile 75: the Android phone link; clicks only while a phone is connected.
#pragma once

#include "WidgetTile.h"

// Sets up CWidgetTile with a constant style and adds no method; the connection rule is expressed
// by flags.
class CWidgetEasyConnected : public CWidgetTile {
public:
    // kClickIfPlugged relies on kOpPlugin for the connection state. kOpFocus is absent, unlike in
    // the other two phone tiles.
    static constexpr TileStyle kStyle = {13,
                                         nullptr,
                                         18,
                                         0,
                                         {174, 174, 175, 173},
                                         0,
                                         TileStyle::kIconPlainScale | TileStyle::kClickIfPlugged |
                                             TileStyle::kOpPlugin | TileStyle::kOpEnable |
                                             TileStyle::kLogEveryCall,
                                         u"CWidgetEasyConnected::OperateControl"};
    CWidgetEasyConnected() : CWidgetTile(kStyle) {}
};
