// The base of every screen. For now only what the controller's panel list needs to own panels.
#pragma once

#include "windows.h"

typedef DWORD PanelId;

class CPanelGL {
public:
    explicit CPanelGL(PanelId id) : m_idPanel(id) {}
    virtual ~CPanelGL() = default;
    CPanelGL(const CPanelGL&) = delete;
    CPanelGL& operator=(const CPanelGL&) = delete;

    PanelId GetPanelId() const { return m_idPanel; }

private:
    PanelId m_idPanel;
};
