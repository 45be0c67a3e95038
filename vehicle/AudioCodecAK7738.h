// The AK7738 codec driver. For now it keeps what it is built with; the codec and DSP set-up come
// with the audio work.
#pragma once

#include "windows.h"

class CCommanderEx;

class CAudioCodecAK7738 {
public:
    CAudioCodecAK7738(CCommanderEx* pCommander, HWND hNotifyWnd, int nCodecType);
    virtual ~CAudioCodecAK7738() = default;
    CAudioCodecAK7738(const CAudioCodecAK7738&) = delete;
    CAudioCodecAK7738& operator=(const CAudioCodecAK7738&) = delete;

    CCommanderEx* GetCommander() const { return m_pCommander; }
    HWND GetNotifyWindow() const { return m_hNotifyWnd; }
    int GetCodecType() const { return m_nCodecType; }

private:
    CCommanderEx* m_pCommander;
    HWND m_hNotifyWnd;
    int m_nCodecType;
};
