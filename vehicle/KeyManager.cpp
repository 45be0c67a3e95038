#include "KeyManager.h"

CKeyManager* CKeyManager::GetInstance() {
    static CKeyManager instance;
    return &instance;
}

void CKeyManager::SetNotifyWindow(HWND hWnd, UINT uMsg) {
    std::lock_guard<std::mutex> g(m_lock);
    m_hNotifyWnd = hWnd;
    m_uNotifyMsg = uMsg;
}

void CKeyManager::RegisterKeys(const KeyDef* pTable, int nCount) {
    std::lock_guard<std::mutex> g(m_lock);
    m_keys.clear();
    if (pTable && nCount > 0)
        m_keys.assign(pTable, pTable + nCount);
}

HWND CKeyManager::GetNotifyWindow() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_hNotifyWnd;
}

UINT CKeyManager::GetNotifyMessage() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_uNotifyMsg;
}

int CKeyManager::GetKeyCount() const {
    std::lock_guard<std::mutex> g(m_lock);
    return static_cast<int>(m_keys.size());
}

void CKeyManager::OnKeyDown(DWORD dwRawCode, DWORD) {
    PostKeyEvent(dwRawCode, KEY_EVENT_DOWN);
}

void CKeyManager::OnKeyUp(DWORD dwRawCode, BOOL) {
    PostKeyEvent(dwRawCode, KEY_EVENT_UP);
}

void CKeyManager::PostKeyEvent(DWORD dwRawCode, DWORD dwEvent) {
    std::lock_guard<std::mutex> g(m_lock);
    for (const KeyDef& key : m_keys) {
        if (key.dwRawCode != dwRawCode || !(key.dwFlags & dwEvent))
            continue;
        if (m_hNotifyWnd)
            PostMessage(m_hNotifyWnd, m_uNotifyMsg, key.idKey, dwEvent);
        return;
    }
}
