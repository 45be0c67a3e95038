// The keyboard panel 0x1e0000 around the one on-screen keyboard. Its keyboard comes with the shell
// chrome.
#pragma once

#include "gui/PanelGL.h"
#include "shell/PanelRequests.h"

class CPanelKeyboard : public CPanelGL {
public:
    // Nothing of its own to draw yet; each frame still moves its animations on.
    void Render() override {
        BeginRender();
        EndRender();
    }

    // Copies the request; null: nothing.
    virtual void SetNotification(const KeyboardRequest*) {}
};
