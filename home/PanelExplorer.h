// The file-explorer panel 0x1d0000. Its list comes with the shell chrome.
#pragma once

#include "gui/PanelGL.h"
#include "shell/PanelRequests.h"

class CPanelExplorer : public CPanelGL {
public:
    // Nothing of its own to draw yet; each frame still moves its animations on.
    void Render() override {
        BeginRender();
        EndRender();
    }

    // Copies the request; null: nothing.
    virtual void SetBrowseRequest(const ExplorerRequest*) {}
};
