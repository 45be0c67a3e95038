// A panel as busy as a typical screen, times a content scale: per panel's worth a grid of tiles with
// a caption on every third tile, all over one background, and the status bar over it.
#pragma once

#include "gui/PanelGL.h"

class CBenchPanel : public CPanelGL {
public:
    // How many panels' worth of tiles and captions a frame draws; the layers lie a little apart.
    void SetContentScale(int scale) { m_nScale = scale < 1 ? 1 : scale; }
    void Render() override;
    BOOL OnTouchDown(const TouchPoint*) override { return FALSE; }
    BOOL OnTouchUp(const TouchPoint*) override { return FALSE; }
    BOOL OnTouchMove(const TouchPoint*) override { return FALSE; }
    BOOL OnMessage(void*) override { return FALSE; }

private:
    void RenderLayer(int layer, float shift);
    void RenderCaption(int index, float x, float y);

    int m_nFrame = 0;
    int m_nScale = 1;
};
