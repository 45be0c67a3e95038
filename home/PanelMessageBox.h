// The shell's confirmation dialog 0x1c0000. Its texts and buttons come with the shell chrome.
#pragma once

#include "gui/PanelGL.h"
#include "shell/PanelRequests.h"

class CPanelMessageBox : public CPanelGL {
public:
    // Nothing of its own to draw yet; each frame still moves its animations on.
    void Render() override {
        BeginRender();
        EndRender();
    }

    // Copies the request; the record lives on the sender's side.
    virtual void Show(const MessageBoxRequest*) {}
    // Leaves the box, shown or not.
    virtual void Close() {}
};
