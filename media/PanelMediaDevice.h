// The storage-device list 0x20002: one row per removable medium present, keyed by its MediaType. The
// controller asks it which devices exist and which to play; its scan also tells the shell which media
// sources are available.
#pragma once

#include "gui/PanelGL.h"

class CPanelMediaDevice : public CPanelGL {
public:
    // Nothing of its own to draw yet; each frame still moves its animations on.
    void Render() override {
        BeginRender();
        EndRender();
    }

    // The presence scan of the root's medium folders; safe from any thread.
    virtual void ScanDevices() {}
    // The first row's MediaType, 0 with none.
    virtual int GetFirstAvailableDevice() { return 0; }
    // A row of that MediaType exists (after one rescan when it did not).
    virtual BOOL IsDeviceAvailable(int) { return FALSE; }
};
