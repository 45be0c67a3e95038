// The home tile 68: the settings.
#pragma once

#include "WidgetTile.h"

// A framed tile with no plugged state, so its caption is never dimmed and focus alone selects its
// frame; kIconShowsFocus makes the icon follow. In German its caption starts at 17 instead of 18.
class CWidgetSettingCore : public CWidgetTile {
public:
    static constexpr TileStyle kStyle = {20,
                                         nullptr,
                                         18,
                                         17,
                                         {129, 129, 130, 128},
                                         TileStyle::kNoPlugin,
                                         TileStyle::kIconShowsFocus | TileStyle::kOpFocus |
                                             TileStyle::kLogFocus,
                                         u"CWidgetSettingCore::OperateControl"};
    CWidgetSettingCore() : CWidgetTile(kStyle) {}
};
