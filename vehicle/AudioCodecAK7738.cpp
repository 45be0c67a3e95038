#include "AudioCodecAK7738.h"

CAudioCodecAK7738::CAudioCodecAK7738(CCommanderEx* pCommander, HWND hNotifyWnd, int nCodecType)
    : m_pCommander(pCommander), m_hNotifyWnd(hNotifyWnd), m_nCodecType(nCodecType) {}
