#include "CarplayAdapter.h"

CCarplayAdapter* CCarplayAdapter::GetInstance() {
    static CCarplayAdapter adapter;
    return &adapter;
}

void CCarplayAdapter::SetUserSelectNativeUI(BOOL bFlag) {
    NKDbgPrintfW(u"#### CCarplayAdapter::SetUserSelectNativeUI=%d###\r\n", bFlag);
    m_bUserSelectNativeUI = bFlag;
}

void CCarplayAdapter::SetUserSelectAudioSRC(BOOL bFlag) {
    NKDbgPrintfW(u"#### CCarplayAdapter::SetUserSelectAudioSRC=%d###\r\n", bFlag);
    m_bUserSelectAudioSRC = bFlag;
}

// The samples go to the phone with the session; until then the newest is kept.
void CCarplayAdapter::AddPASCDSpeed(double speed) {
    m_dLastSpeed = speed;
}

void CCarplayAdapter::SetUserSelectNativeNavi(BOOL bNative) {
    NKDbgPrintfW(u"#### CCarplayAdapter::SetUserSelectNativeNavi=%d###\r\n", bNative);
    m_bUserSelectNativeNavi = bNative;
}
