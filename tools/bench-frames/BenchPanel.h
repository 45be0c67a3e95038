// A panel as busy as a typical screen: a background, a grid of tiles and the status bar over it.
#pragma once

#include "gui/PanelGL.h"

class CBenchPanel : public CPanelGL {
public:
    void Render() override;
    BOOL OnTouchDown(const TouchPoint*) override { return FALSE; }
    BOOL OnTouchUp(const TouchPoint*) override { return FALSE; }
    BOOL OnTouchMove(const TouchPoint*) override { return FALSE; }
    BOOL OnMessage(void*) override { return FALSE; }

private:
    int m_nFrame = 0;
};
