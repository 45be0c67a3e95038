// The CarPlay panel (class 14): the phone's screen and the hand-over of audio and keys. Its session
// comes with the phone projection; its timers run on the UI window.
#pragma once

#include "gui/PanelGL.h"

class CSmartBarMedia;
class CSmartBarVolume;

class CPanelCarPlay : public CPanelGL {
public:
    // Nothing of its own to draw yet; each frame still moves its animations on.
    void Render() override {
        BeginRender();
        EndRender();
    }

    void SetVolumeSmartBar(CSmartBarVolume* pBar) { m_pSmartBarVolume = pBar; }
    void SetMediaSmartBar(CSmartBarMedia* pBar) { m_pSmartBarMedia = pBar; }

    // Timer 113.
    virtual void AutoQuitSiri() {}
    // Timer 127.
    virtual void OnAutoSourceTimer() {}
    // Timer 129.
    virtual void AutoSwitchNativeUI() {}
    // Asks CarPlay for the audio during a traffic announcement; it comes with the session.
    virtual void OnNotifyRdsTAStatus(BOOL, int) {}
    virtual void SetNightMode(BOOL) {}
    // The controller's CarPlay notices; they come with the session.
    virtual void OnCarPlayMsg(WPARAM, LPARAM) {}

protected:
    CSmartBarVolume* m_pSmartBarVolume = nullptr;
    CSmartBarMedia* m_pSmartBarMedia = nullptr;
};
