#include "CarplayAdapter.h"

#include <algorithm>

#include "HexBytes.h"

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

int CCarplayAdapter::GetBluetoothIDCount() const {
    std::lock_guard<std::mutex> lock(m_idMutex);
    return static_cast<int>(m_bluetoothIDs.size());
}

void CCarplayAdapter::AddBluetoothID(const BYTE id[6]) {
    std::array<BYTE, 6> copy;
    std::copy(id, id + 6, copy.begin());
    {
        std::lock_guard<std::mutex> lock(m_idMutex);
        m_bluetoothIDs.push_back(copy);
    }
    NKDbgPrintfW(u"AddBluetoothID: %X %X %X %X %X %X \n", id[0], id[1], id[2], id[3], id[4], id[5]);
}

void CCarplayAdapter::AddBluetoothIDFromString(const WCHAR* text) {
    if (!text)
        return;
    char narrow[33] = {};
    for (int i = 0; i < 32 && text[i]; ++i)
        narrow[i] = text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
    BYTE id[6];
    if (ParseHexBytes(narrow, -1, 6, id) == 0)
        AddBluetoothID(id);
}

int CCarplayAdapter::GetBluetoothIDs(BYTE (*buffers)[6], int capacity) const {
    std::lock_guard<std::mutex> lock(m_idMutex);
    int count = static_cast<int>(m_bluetoothIDs.size());
    if (!buffers || capacity < count)
        return count;
    for (int i = 0; i < count; ++i)
        std::copy(m_bluetoothIDs[i].begin(), m_bluetoothIDs[i].end(), buffers[i]);
    return count;
}

void CCarplayAdapter::SetUserSelectNativeNavi(BOOL bNative) {
    NKDbgPrintfW(u"#### CCarplayAdapter::SetUserSelectNativeNavi=%d###\r\n", bNative);
    m_bUserSelectNativeNavi = bNative;
}
