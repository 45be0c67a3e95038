// The 48 exported functions of the Bluetooth adapter. Device IDs are the "I%d"/"P%d" texts of the
// inquired and paired lists. Every function other than the log-only ones needs BT_Init first; before
// it (or without the host stack) they log and do nothing.
#pragma once

#include "bluetooth/BtAdapterTypes.h"
#include "wrenbtsdk.h"

// Set-up.
int BT_Init(BtEventCallback callback, const BtSetupRecord* setup);
int BT_DeInit();
int BT_GetModuleInfo();
int BT_EnableDebugLog(BOOL on);
int BT_LoadFactory();
// Discovery and pairing.
int BT_InquiryDevice(int vAction);
int BT_PairDevice(const WCHAR* deviceId, int vAction);
int BT_GetPairedDevices();
int BT_DeletePairedDevice(const WCHAR* deviceId);
int BT_GetLocalAdress();
int BT_SetModuleName(const WCHAR* name);
// Connections.
int BT_ConnectPairedDevice(const WCHAR* deviceId, int vAction, int nType);
int BT_HFPConnect(const WCHAR* deviceId, int vAction);
int BT_A2DPConnect(const WCHAR* deviceId, int vAction);
int BT_SppConnect(const WCHAR* deviceId, int vAction);
int BT_SppWrite(const BYTE* data, int length);
// Calls.
int BT_Dial(const WCHAR* number);
int BT_DTMF(int nKey);
int BT_Answer();
int BT_Hangup(int pIndex);
int BT_DailLastCall();
int BT_MultiCallsControl(int nType);
int BT_AudioTransfer(int nMode);
int BT_MicControl(int nState);
int BT_VoiceRecognition(int vAction);
// Phonebook, music, settings.
int BT_DownloadPB(int vAction);
int BT_GetCallLog(int nMode);
int BT_MusicControl(int ePlayCtlType);
int BT_UpdatePlaybackInfo();
int BT_A2DPSoundControl(BOOL bState, int iVolume);
int BT_SetIniSettingValue(int index, int value);
// Log-only.
int BT_Standby_On();
int BT_Standby_Off();
int BT_SoftwareReset();
int BT_SearchServices();
int BT_PBAPConnect(int vAction);
int BT_RingControl();
int BT_PBSearch();
int BT_GetIniSettingValue();
int BT_HID_Init();
int BT_HID_DeInit();
int BT_HID_MouseCtrl();
int BT_HID_SendABSMC();
int BT_SendKeyEvent();
int BT_SetValidRect();
int BT_InstallMouseHook();
int BT_RemoveMouseHook(int vAction);
int BT_SetPhoneData();

const char* BtStatusName(BT_STATUS status);
