// The rear-camera and video overlay window. For now Create only keeps its arguments; the window, its
// overlay and the video port come with the camera work.
#pragma once

#include "windows.h"

class CAppConfigProxy;

class CVideoWindow {
public:
    CVideoWindow() = default;
    virtual ~CVideoWindow() = default;
    CVideoWindow(const CVideoWindow&) = delete;
    CVideoWindow& operator=(const CVideoWindow&) = delete;

    BOOL Create(HINSTANCE hInstance, CAppConfigProxy* pConfig);
    void StopVideo();

    BOOL IsCreated() const { return m_bCreated; }

private:
    HINSTANCE m_hInstance = nullptr;
    CAppConfigProxy* m_pConfig = nullptr;
    BOOL m_bCreated = FALSE;
};
