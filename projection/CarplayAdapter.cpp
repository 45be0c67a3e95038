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
