// Raw key codes to logical key events, posted to one notify window. For now it keeps the window and
// the registered table; the press-and-hold timing comes with the key handling.
#pragma once

#include <mutex>
#include <vector>

#include "KeyDef.h"

class CKeyManager {
public:
    static CKeyManager* GetInstance();

    void SetNotifyWindow(HWND hWnd, UINT uMsg);
    // Replaces the table; a null table or a count of 0 leaves none.
    void RegisterKeys(const KeyDef* pTable, int nCount);

    // A raw key pressed and released, as the key's table entry asks: the down event (2) on the press
    // and the up event (1) on the release; a raw code without an entry gives nothing. A second down
    // without an up is no new press, and a cancelled release posts no up. The press-and-hold events
    // come with the key handling.
    void OnKeyDown(DWORD dwRawCode, DWORD dwSource = 0);
    void OnKeyUp(DWORD dwRawCode, BOOL bCancel);

    HWND GetNotifyWindow() const;
    UINT GetNotifyMessage() const;
    int GetKeyCount() const;

private:
    CKeyManager() = default;
    // The entry of that raw code, -1 when none; a later entry of a code replaces an earlier one.
    int FindKey(DWORD dwRawCode) const;
    void PostKeyEvent(const KeyDef& key, DWORD dwEvent) const;

    mutable std::mutex m_lock;
    HWND m_hNotifyWnd = nullptr;
    UINT m_uNotifyMsg = 0;
    std::vector<KeyDef> m_keys;
    std::vector<bool> m_pressed; // one per entry
};
