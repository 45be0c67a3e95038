// The home tile 71: a CarPlay phone; clicks only while one is connected.
#pragma once

#include "WidgetTile.h"

// Configures CWidgetTile through a constant style and overrides nothing, so the connection rule
// lives in the flags below and not in code here.
class CWidgetCarPlay : public CWidgetTile {
public:
    // kClickIfPlugged needs kOpPlugin beside it, as that operation brings the connection state.
    static constexpr TileStyle kStyle = {0,
                                         u"Apple CarPlay",
                                         15,
                                         0,
                                         {114, 114, 115, 113},
                                         0,
                                         TileStyle::kIconShowsFocus | TileStyle::kClickIfPlugged |
                                             TileStyle::kOpFocus | TileStyle::kOpPlugin |
                                             TileStyle::kOpEnable | TileStyle::kLogFocus,
                                         u"CWidgetCarPlay::OperateControl"};
    CWidgetCarPlay() : CWidgetTile(kStyle) {}
};
