// What the controller hands the settings screen, passed on to the pages it concerns.
#include "PanelSettingWrapper.h"

// The wrapper keeps the pointer and hands the same one to the audio and equaliser pages, so a
// change of codec has to come through here to reach all three. Null is not filtered out and goes
// on to both pages.
void CPanelSettingWrapper::SetAudioCodec(CAudioCodecAK7738* pCodec) {
    m_pAudioCodec = pCodec;
    m_pageAudio.SetAudioCodec(pCodec);
    m_pageAudioEQ.SetAudioCodec(pCodec);
}

void CPanelSettingWrapper::OnDeviceArrivedReady(const WCHAR* pszPath) {
    m_pageGeneral.OnDeviceArrivedReady(pszPath);
}

void CPanelSettingWrapper::OnDeviceRemovedReady(const WCHAR* pszPath) {
    NKDbgPrintfW(u"APP:MSG:GUI:SETTINGS: [CPanelSettingWrapper::OnDeviceRemovedReady].\r\n");
    m_pageGeneral.OnDeviceRemovedReady(pszPath);
}

void CPanelSettingWrapper::OnMCUCmd(WPARAM wParam, LPARAM lParam) {
    // The element type is spelled out because a bare list of pointers to different page classes
    // would not deduce to one type. Calls go through the base pointer, so a page's own handler
    // runs only where it overrides a virtual OnMCUCmd. The factory page comes last, called on its
    // own type.
    for (CPanelGL* page : std::initializer_list<CPanelGL*>{&m_pageGeneral, &m_pageAudio, &m_pageRadio,
                                                           &m_pageAbout, &m_pageDisplay, &m_pageAdvanced})
        page->OnMCUCmd(wParam, lParam);
    m_pageFactory.OnMCUCmd(wParam, lParam);
}

void CPanelSettingWrapper::OnFactoryCmd(WPARAM wParam, LPARAM lParam) {
    m_pageFactory.OnFactoryCmd(wParam, lParam);
}

void CPanelSettingWrapper::OnResumeMainUI(WPARAM wParam, LPARAM lParam) {
    NKDbgPrintfW(u"APP:MSG:CPanelSettingWrapper::OnResumeMainUI\r\n");
    m_pageGeneral.OnResumeMainUI(wParam, lParam);
}

void CPanelSettingWrapper::OnDeviceChanged() {
    m_pageAbout.OnDeviceChanged();
    m_updateARM.OnDeviceChanged();
}

void CPanelSettingWrapper::OnMACChanged() {
    m_pageAbout.OnMACChanged();
}

void CPanelSettingWrapper::OnCarPlayMsg(WPARAM type, LPARAM value) {
    m_pageBluetooth.OnCarPlayMsg(type, value);
    // The test pages get the message type alone, narrowed to int; value goes no further than the
    // Bluetooth page, which is served first.
    m_networkTestPages.OnCarPlayMsg(static_cast<int>(type));
}

void CPanelSettingWrapper::UpdateBluetoothPowerSwitch(int value) {
    m_pageBluetooth.UpdatePowerSwitchState(value);
}

void CPanelSettingWrapper::OnBluetoothNotify(WPARAM type, LPARAM value) {
    m_pageBluetooth.OnBluetoothNotify(type, value);
}

void CPanelSettingWrapper::OnCameraTypeChange(int type) {
    m_pageAdvanced.OnCameraTypeChange(type);
}

void CPanelSettingWrapper::OnRearColorSignalChange(int signal) {
    m_pageFactory.OnRearColorSignalChange(signal);
}

void CPanelSettingWrapper::OnBackgroundChanged(WPARAM wParam, LPARAM lParam) {
    m_pageGeneral.OnBackgroundChanged(wParam, lParam);
}

void CPanelSettingWrapper::UpdateAudioValue(int type, int value) {
    m_pageAudio.UpdateAudioValue(type, value);
}

void CPanelSettingWrapper::UpdateLedSettings() {
    m_pageAdvanced.UpdateLedSettings();
}

// The unnamed second argument is ignored. All three pages get the same flag, the advanced page
// through a handler of another name.
void CPanelSettingWrapper::OnHeadlightOn(BOOL bNight, int) {
    m_pageDisplay.SetHeadlight(bNight);
    m_pageAdvanced.OnHeadlightOn(bNight);
    m_pageGeneral.SetHeadlight(bNight);
}

void CPanelSettingWrapper::UpdateBrightness() {
    m_pageDisplay.UpdateBrightness();
}

// Only the pointer is passed on, with no copy made here, so the request must stay valid for as
// long as the page uses it.
void CPanelSettingWrapper::OnShowPasswordBox(const MessageBoxRequest* pRequest) {
    m_pagePassword.SetRequest(pRequest);
}

void CPanelSettingWrapper::SetPasswordMode(WPARAM type, LPARAM value) {
    m_pagePassword.SetMode(type, value);
}

void CPanelSettingWrapper::OnDabServiceStartReady(WPARAM wParam, LPARAM lParam) {
    m_pageDAB.OnDabServiceStartReady(wParam, lParam);
}
