// The adapter functions the Bluetooth controller calls, behind one small interface so that the
// controller's tests slot in a fake that records the calls. The default forwards to the BT_ functions.
#pragma once

#include "bluetooth/BtAdapterTypes.h"

class CBtControllerApi {
public:
    virtual ~CBtControllerApi() = default;

    // The process's forwarding instance.
    static CBtControllerApi* Default();

    virtual int Init(BtEventCallback callback);
    virtual int DeInit();
    virtual int SetModuleName(const WCHAR* name);
    virtual int GetLocalAdress();
    virtual int GetModuleInfo();
    virtual int GetIniSettingValue();
    virtual int SetIniSettingValue(int index, int value);
    virtual int EnableDebugLog(BOOL on);
    virtual int LoadFactory();
    virtual int InquiryDevice(int vAction);
    virtual int PairDevice(const WCHAR* deviceId, int vAction);
    virtual int DeletePairedDevice(const WCHAR* deviceId);
    virtual int ConnectPairedDevice(const WCHAR* deviceId, int vAction, int nType);
    virtual int A2DPConnect(const WCHAR* deviceId, int vAction);
    virtual int Answer();
    virtual int Hangup(int index);
    virtual int MultiCallsControl(int nType);
    virtual int AudioTransfer(int nMode);
    virtual int MicControl(int nState);
    virtual int DTMF(int nKey);
    virtual int Dial(const WCHAR* number);
    virtual int DownloadPB(int vAction);
    virtual int GetCallLog(int nMode);
    virtual int MusicControl(int type);
    virtual int UpdatePlaybackInfo();
    virtual int A2DPSoundControl(BOOL bState, int iVolume);
};
