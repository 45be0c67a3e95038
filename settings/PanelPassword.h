// The PIN pad (17): four digits against the access code, answering the page that asked.
#pragma once

#include "gui/PanelGL.h"
#include "shell/PanelRequests.h"

class CPanelPassword : public CPanelGL {
public:
    void Render() override {}
    // Copies the request the answer goes back to.
    void SetRequest(const MessageBoxRequest*) {}
    // Type 3 sets a new access code from the text value points to.
    void SetMode(WPARAM, LPARAM) {}
};
