// The Bluetooth music screen 0x40002. Its player view comes with the Bluetooth audio; for now it keeps
// what the controller shows on it.
#pragma once

#include "bluetooth/BtAdapterTypes.h"
#include "gui/PanelGL.h"

class CSmartBarMedia;

class CPanelBluetoothA2dp : public CPanelGL {
public:
    // Nothing of its own to draw yet; each frame still moves its animations on.
    void Render() override {
        BeginRender();
        EndRender();
    }

    void SetMediaSmartBar(CSmartBarMedia* pBar) { m_pSmartBarMedia = pBar; }
    virtual void SetA2dpConnected(BOOL bConnected) { m_bConnected = bConnected; }
    virtual void SetPlayState(int state) { m_iPlayState = state; }
    virtual void SetMediaInfo(const BtMediaInfo& info) { m_info = info; }
    virtual void SetElapsedTime(int seconds) { m_iElapsed = seconds; }
    virtual void SetRemainingTime(int seconds) { m_iRemaining = seconds; }
    virtual void StartTrackSlide(BOOL bNext) { m_iTrackSlides += bNext ? 1 : -1; }
    // The progress slider, 0 to 512; its value stays while the user drags it.
    virtual BOOL IsProgressDragging() { return m_bDragging; }
    virtual void SetProgress(int value) { m_iProgress = value; }

    BOOL IsConnected() const { return m_bConnected; }
    int GetPlayState() const { return m_iPlayState; }
    const BtMediaInfo& GetMediaInfo() const { return m_info; }
    int GetElapsedTime() const { return m_iElapsed; }
    int GetRemainingTime() const { return m_iRemaining; }
    int GetProgress() const { return m_iProgress; }
    // Nexts minus previouses.
    int GetTrackSlides() const { return m_iTrackSlides; }
    void SetDraggingForTest(BOOL b) { m_bDragging = b; }

private:
    CSmartBarMedia* m_pSmartBarMedia = nullptr;
    BOOL m_bConnected = 0;
    int m_iPlayState = 0;
    BtMediaInfo m_info = {};
    int m_iElapsed = 0;
    int m_iRemaining = 0;
    int m_iProgress = 0;
    int m_iTrackSlides = 0;
    BOOL m_bDragging = 0;
};
