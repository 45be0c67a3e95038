/*
 * Passes each virtual call straight to the BT_ function of the same name and hands its result back
 * unchanged. The object holds no state, so one shared instance serves every caller, and a test can
 * override the methods it needs. Init is the only method that adds an argument of its own.
 */
#include "BtControllerApi.h"

#include "BtAdapter.h"

CBtControllerApi* CBtControllerApi::Default() {
    // Built on the first call, which C++ makes thread-safe, and alive until the process ends;
    // callers must not delete it.
    static CBtControllerApi api;
    return &api;
}

int CBtControllerApi::Init(BtEventCallback callback) {
    // No set-up record is given. The result is 0 even when the stack fails to start.
    return BT_Init(callback, nullptr);
}
int CBtControllerApi::DeInit() {
    return BT_DeInit();
}
int CBtControllerApi::SetModuleName(const WCHAR* name) {
    return BT_SetModuleName(name);
}
int CBtControllerApi::GetLocalAdress() {
    return BT_GetLocalAdress();
}
int CBtControllerApi::GetModuleInfo() {
    // The version itself arrives later through the event callback, not in this result.
    return BT_GetModuleInfo();
}
int CBtControllerApi::GetIniSettingValue() {
    // BT_GetIniSettingValue only logs, so this gives 0 whatever SetIniSettingValue was told
    // before.
    return BT_GetIniSettingValue();
}
int CBtControllerApi::SetIniSettingValue(int index, int value) {
    return BT_SetIniSettingValue(index, value);
}
int CBtControllerApi::EnableDebugLog(BOOL on) {
    return BT_EnableDebugLog(on);
}
int CBtControllerApi::LoadFactory() {
    // Nonzero means that the file was deleted, so this result must not be read as a status where 0
    // is success.
    return BT_LoadFactory();
}
int CBtControllerApi::InquiryDevice(int vAction) {
    return BT_InquiryDevice(vAction);
}
int CBtControllerApi::PairDevice(const WCHAR* deviceId, int vAction) {
    return BT_PairDevice(deviceId, vAction);
}
int CBtControllerApi::DeletePairedDevice(const WCHAR* deviceId) {
    return BT_DeletePairedDevice(deviceId);
}
int CBtControllerApi::ConnectPairedDevice(const WCHAR* deviceId, int vAction, int nType) {
    return BT_ConnectPairedDevice(deviceId, vAction, nType);
}
int CBtControllerApi::A2DPConnect(const WCHAR* deviceId, int vAction) {
    return BT_A2DPConnect(deviceId, vAction);
}
int CBtControllerApi::Answer() {
    return BT_Answer();
}
int CBtControllerApi::Hangup(int index) {
    return BT_Hangup(index);
}
int CBtControllerApi::MultiCallsControl(int nType) {
    return BT_MultiCallsControl(nType);
}
int CBtControllerApi::AudioTransfer(int nMode) {
    return BT_AudioTransfer(nMode);
}
int CBtControllerApi::MicControl(int nState) {
    return BT_MicControl(nState);
}
int CBtControllerApi::DTMF(int nKey) {
    return BT_DTMF(nKey);
}
int CBtControllerApi::Dial(const WCHAR* number) {
    return BT_Dial(number);
}
int CBtControllerApi::DownloadPB(int vAction) {
    return BT_DownloadPB(vAction);
}
int CBtControllerApi::GetCallLog(int nMode) {
    return BT_GetCallLog(nMode);
}
int CBtControllerApi::MusicControl(int type) {
    return BT_MusicControl(type);
}
int CBtControllerApi::UpdatePlaybackInfo() {
    return BT_UpdatePlaybackInfo();
}
int CBtControllerApi::A2DPSoundControl(BOOL bState, int iVolume) {
    return BT_A2DPSoundControl(bState, iVolume);
}
