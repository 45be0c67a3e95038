// The home tile 78: the DAB tuner with the service it plays.
#pragma once

#include "WidgetPanelTile.h"

// Configures CWidgetPanelTile with a sprite background and a second text line, and adds no code of
// its own.
class CWidgetDAB : public CWidgetPanelTile {
public:
    // The sprite cut runs from u 0.0078 to 0.6406 and v 0.3359 to 0.6641. With no kOp flag set,
    // focus, plug-in and enable operations are ignored; the service text still arrives through
    // control 301.
    static constexpr PanelTileStyle kStyle = {{0.0078f, 0.6406f, 0.3359f, 0.6641f},
                                              0,
                                              0,
                                              1.0f,
                                              0,
                                              0,
                                              {},
                                              0,
                                              u"DAB",
                                              18,
                                              0,
                                              PanelTileStyle::kSprite | PanelTileStyle::kServiceText,
                                              u"CWidgetDAB::OperateControl"};
    CWidgetDAB() : CWidgetPanelTile(kStyle) {}
};
