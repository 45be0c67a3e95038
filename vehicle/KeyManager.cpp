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
    m_pressed.assign(m_keys.size(), false);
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
    std::lock_guard<std::mutex> g(m_lock);
    int i = FindKey(dwRawCode);
    if (i < 0 || m_pressed[i])
        return;
    m_pressed[i] = true;
    PostKeyEvent(m_keys[i], KEY_EVENT_DOWN);
}

// An up without a down is still posted: the MCU's release names the key it last reported.
void CKeyManager::OnKeyUp(DWORD dwRawCode, BOOL bCancel) {
    std::lock_guard<std::mutex> g(m_lock);
    int i = FindKey(dwRawCode);
    if (i < 0)
        return;
    m_pressed[i] = false;
    if (!bCancel)
        PostKeyEvent(m_keys[i], KEY_EVENT_UP);
}

int CKeyManager::FindKey(DWORD dwRawCode) const {
    for (int i = static_cast<int>(m_keys.size()) - 1; i >= 0; --i) {
        if (m_keys[i].dwRawCode == dwRawCode)
            return i;
    }
    return -1;
}

void CKeyManager::PostKeyEvent(const KeyDef& key, DWORD dwEvent) const {
    if ((key.dwFlags & dwEvent) && m_hNotifyWnd && m_uNotifyMsg)
        PostMessage(m_hNotifyWnd, m_uNotifyMsg, key.idKey, dwEvent);
}
