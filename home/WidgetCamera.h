// The home tile 77: the camera.
#pragma once

#include "WidgetTile.h"

// A tile defined wholly by its constant style, which the constructor gives to CWidgetTile.
class CWidgetCamera : public CWidgetTile {
public:
    // kPressOnly stands alone: no kOp flag is set, and kNoPlugin fills the plug-in entry.
    static constexpr TileStyle kStyle = {0,
                                         u"Camera",
                                         18,
                                         0,
                                         {158, 158, 159, 157},
                                         TileStyle::kNoPlugin,
                                         TileStyle::kPressOnly,
                                         u"CWidgetCamera::OperateControl"};
    CWidgetCamera() : CWidgetTile(kStyle) {}
};
