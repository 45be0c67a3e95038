#include "PanelSettingWrapper.h"

namespace {

constexpr int kBluetoothPageId = 0xa0005;

} // namespace

BOOL CPanelSettingWrapper::Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager,
                                      CTextGL* pText, HWND hWnd, HINSTANCE hInstance, HINSTANCE hPrevInstance,
                                      LPWSTR lpCmdLine, int nCmdShow) {
    CPanelGL::Initialize(id, pParentPanel, pTexManager, pText, hWnd, hInstance, hPrevInstance, lpCmdLine,
                         nCmdShow);
    m_pageBluetooth.Initialize(kBluetoothPageId, this, pTexManager, pText, hWnd, hInstance, hPrevInstance,
                               lpCmdLine, nCmdShow);
    return TRUE;
}

void CPanelSettingWrapper::Render() {
    if (!BeginRender())
        return;
    m_pageBluetooth.Render();
    EndRender();
}

BOOL CPanelSettingWrapper::OnTouchDown(const TouchPoint* pt) {
    return m_pageBluetooth.OnTouchDown(pt);
}

BOOL CPanelSettingWrapper::OnTouchUp(const TouchPoint* pt) {
    return m_pageBluetooth.OnTouchUp(pt);
}

BOOL CPanelSettingWrapper::OnTouchMove(const TouchPoint* pt) {
    return m_pageBluetooth.OnTouchMove(pt);
}

void CPanelSettingWrapper::OnPhoneCallState(int state, int value) {
    CPanelGL::OnPhoneCallState(state, value);
    m_pageBluetooth.OnPhoneCallState(state, value);
}

void CPanelSettingWrapper::UpdateBluetoothPowerSwitch(int value) {
    m_pageBluetooth.UpdatePowerSwitchState(value);
}

void CPanelSettingWrapper::OnBluetoothNotify(WPARAM type, LPARAM value) {
    m_pageBluetooth.OnBluetoothNotify(type, value);
}

void CPanelSettingWrapper::OnCarPlayMsg(WPARAM type, LPARAM value) {
    m_pageBluetooth.OnCarPlayMsg(type, value);
}
