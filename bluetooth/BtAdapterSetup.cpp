// BT_Init and the other set-up functions, and the log-only ones.
#include <cstdio>
#include <string>

#include "bluetooth/BtAdapter.h"
#include "bluetooth/BtDebugLog.h"
#include "bluetooth/BtText.h"
#include "bluetooth/CBtAudioCallbacks.h"
#include "bluetooth/CBtCallbacks.h"
#include "bluetooth/CBtContext.h"
#include "bluetooth/CBtHostBinding.h"
#include "bluetooth/CBtModule.h"
#include "windebug.h"
#include "winfile.h"

namespace {

void Enter(const char16_t* name) {
    NKDbgPrintfW(u"[BT_ADAPTER] <%s> ++\r\n", name);
}

// BT_STATUS_DONE counts as success beside BT_STATUS_SUCCESS; every other status is a failure.
bool Ok(BT_STATUS status) {
    return status == BT_STATUS_SUCCESS || status == BT_STATUS_DONE;
}

// The name is widened one char at a time by the iterator constructor, which is enough because
// every status name is plain ASCII.
void LogStatus(const char16_t* name, BT_STATUS status) {
    const char* text = BtStatusName(status);
    std::u16string wide(text, text + std::char_traits<char>::length(text));
    NKDbgPrintfW(u"[BT_ADAPTER] <%s> ret=%d(%s)\r\n", name, status, wide.c_str());
}

// The host stack's start-up; false at the first failure.
bool StartStack(CBtHostBinding& b) {
    // A library that did not load writes the same line as a failing k_init, so the console alone
    // cannot tell the two apart.
    if (!b.IsLoaded()) {
        OutputDebugStringA("ERR: BCESDK_init failed! \r\n");
        return false;
    }
    if (!Ok(b.Call<BtStackFnInit>(BtApi::k_init, 1, 63))) {
        OutputDebugStringA("ERR: BCESDK_init failed! \r\n");
        return false;
    }
    // The stack's own print log starts off whatever BtDebugLog holds; BT_EnableDebugLog later sets
    // both.
    b.Call<BtStackFnInt>(BtApi::k_enable_print_log, 0);
    if (!Ok(b.Call<BtStackFnTable>(BtApi::k_resigter_callback, &CBtCallbacks::kAdapter))) {
        OutputDebugStringA("ERR: BCESDK_resigter_callback failed! \r\n");
        return false;
    }
    // This entry may be absent from the loaded library, so it is called only when bound and is
    // simply left out otherwise.
    if (b.IsBound(BtApi::k_set_wave_device_num))
        b.Call<BtStackFnWaveDevices>(BtApi::k_set_wave_device_num, 3, 1, 1, 3, 1);
    // Each profile is initialised before its callback table is registered. These results are
    // dropped, so a profile that fails does not stop the start-up; only k_init, the adapter
    // callbacks and k_enable decide the outcome.
    b.Call<BtStackFn>(BtApi::k_init_hfp);
    b.Call<BtStackFnTable>(BtApi::k_register_hfp_callback, &CBtCallbacks::kHfp);
    b.Call<BtStackFn>(BtApi::k_init_a2dp);
    b.Call<BtStackFnTable>(BtApi::k_register_a2dp_callback, &CBtCallbacks::kA2dp);
    b.Call<BtStackFn>(BtApi::k_init_avrcp);
    b.Call<BtStackFnTable>(BtApi::k_register_avrcp_callback, &CBtCallbacks::kAvrcp);
    b.Call<BtStackFn>(BtApi::k_init_pbap);
    b.Call<BtStackFnTable>(BtApi::k_register_pbap_callback, &CBtCallbacks::kPbap);
    b.Call<BtStackFn>(BtApi::k_init_spp);
    b.Call<BtStackFnTable>(BtApi::k_register_spp_callback, &CBtCallbacks::kSpp);
    b.Call<BtStackFnPlayCallbacks>(BtApi::k_resigter_a2dp_play_callback, &CBtAudioCallbacks::kA2dpAudio,
                                   &CBtAudioCallbacks::kHfpAudio);
    // Enabling comes last, so that every callback table is registered by the time the stack
    // becomes active.
    if (!Ok(b.Call<BtStackFn>(BtApi::k_enable))) {
        OutputDebugStringA("ERR: BCESDK_enable failed! \r\n");
        return false;
    }
    return true;
}

} // namespace

// The table is indexed by the status value, so its order must follow BT_STATUS and the bound must
// grow with it: 5 gives BT_STATUS_BUSY, while -1 and 11 give the unknown text.
const char* BtStatusName(BT_STATUS status) {
    static const char* const names[] = {
        "BT_STATUS_SUCCESS", "BT_STATUS_DONE",         "BT_STATUS_FAIL",         "BT_STATUS_NOT_READY",
        "BT_STATUS_NOMEM",   "BT_STATUS_BUSY",         "BT_STATUS_UNSUPPORTED",  "BT_STATUS_PARM_INVALID",
        "BT_STATUS_TIMEOUT", "BT_STATUS_AUTH_FAILURE", "BT_STATUS_RMT_DEV_DOWN",
    };
    return status >= 0 && status <= 10 ? names[status] : "UNKNOWN BT_STATUS";
}

// Returns 0 on every path, a failed start included; the outcome shows only in the log and in
// CBtModule::IsInitialised.
int BT_Init(BtEventCallback callback, const BtSetupRecord* setup) {
    NKDbgPrintfW(u"[BT_ADAPTER] <%s>, already ini=%d\r\n", u"BT_Init", CBtModule::IsInitialised());
    // A repeated call only enables the stack again. Its callback and setup arguments are ignored,
    // and those of the first successful call stay in use.
    if (CBtModule::IsInitialised()) {
        LogStatus(u"BT_Init", CBtModule::Binding()->Call<BtStackFn>(BtApi::k_enable));
        return 0;
    }
    NKDbgPrintfW(u"##BtAdapter version: V1.3.4_%s_%s\r\n", u"" __DATE__, u"" __TIME__);
    // The order matters: Create comes before Binding is dereferenced, and the client callback is
    // set before the stack starts and can report anything. After a failed start the flag stays
    // unset, so the next BT_Init goes through all these steps again.
    CBtModule::Create(setup);
    CBtModule::SetCallback(callback);
    const bool started = StartStack(*CBtModule::Binding());
    if (started)
        CBtModule::SetInitialised();
    LogStatus(u"BT_Init", started ? BT_STATUS_SUCCESS : BT_STATUS_FAIL);
    return 0;
}

int BT_DeInit() {
    Enter(u"BT_DeInit");
    if (!CBtModule::IsInitialised())
        return 0;
    CBtContext* ctx = CBtModule::Context();
    // Auto-connect stops before the stack is disabled beneath it.
    ctx->stopAutoConnect();
    if (ctx->downloadRunning) {
        NKDbgPrintfW(u"[BT_ADAPTER] <%s> , cancel phonebook downloading....\r\n", u"BT_DeInit");
        // A running phonebook download is cancelled and given 100 ms to wind down before
        // k_disable.
        CBtModule::Binding()->Call<BtStackFn>(BtApi::k_stop_download_pbap);
        Sleep(100);
    }
    // The caller gets the stack's raw status. The initialised flag is not cleared here, and while
    // it stays set a later BT_Init takes the short path that only calls k_enable.
    return CBtModule::Binding()->Call<BtStackFn>(BtApi::k_disable);
}

// The version text travels in the ZEL_BT_EVENT_MODULE_INFO event. The return value is 0 with or
// without it, so a caller learns of a failure only by the event not coming.
int BT_GetModuleInfo() {
    Enter(u"BT_GetModuleInfo");
    if (!CBtModule::Ready("BT_GetModuleInfo"))
        return 0;
    char version[64] = {};
    if (!Ok(CBtModule::Binding()->Call<BtStackFnBuffer>(BtApi::k_get_sdk_version, version, 64)))
        return 0;
    // The stack was given all 64 bytes, so the last one is forced to zero in case the version
    // filled them.
    version[63] = 0;
    WCHAR text[64];
    // At most 63 bytes can become at most 63 units, so the text always fits; n leaves out the
    // terminator.
    int n = BtText::Utf8ToText(version, text, 64);
    CBtContext* ctx = CBtModule::Context();
    ctx->SetText(ctx->moduleVersion, 65, text);
    CBtModule::Raise(ZEL_BT_EVENT_MODULE_INFO, 0, text, n);
    return 0;
}

int BT_EnableDebugLog(BOOL on) {
    NKDbgPrintfW(u"[BT_ADAPTER] <%s>, on=%d\r\n", u"BT_EnableDebugLog", on);
    // The adapter's own flag is set even when the module is not ready, so detail lines can be
    // switched on before BT_Init; only the stack's log needs the binding.
    BtDebugLog::Set(on != 0);
    if (!CBtModule::Ready("BT_EnableDebugLog"))
        return BT_STATUS_NOT_READY;
    return CBtModule::Binding()->Call<BtStackFnInt>(BtApi::k_enable_print_log, on ? 1 : 0);
}

// Works without BT_Init, since the context is used only when there is one. The result is
// DeleteFile's for btinfo.dat, so nonzero means success here, unlike the functions that return 0;
// the result for BtDynamic.ini is dropped.
int BT_LoadFactory() {
    Enter(u"BT_LoadFactory");
    if (CBtContext* ctx = CBtModule::Context())
        ctx->setPrimaryDevice(nullptr);
    DeleteFile(u"\\ResidentFlash\\BT\\BTTemp\\BtDynamic.ini");
    return DeleteFile(u"\\ResidentFlash\\BT\\BTTemp\\btinfo.dat");
}

// The empty u"" in front of #name makes the joined literal UTF-16, as the wide log format needs.
#define VELMORA_BT_LOG_ONLY(name, result)                                                                    \
    int name() {                                                                                             \
        NKDbgPrintfW(u"[BT_ADAPTER] <%s> ++\r\n", u"" #name);                                                \
        return result;                                                                                       \
    }

// These never reach the stack and need no BT_Init. BT_HID_Init is the only one that answers 1.
VELMORA_BT_LOG_ONLY(BT_Standby_On, 0)
VELMORA_BT_LOG_ONLY(BT_Standby_Off, 0)
VELMORA_BT_LOG_ONLY(BT_SoftwareReset, 0)
VELMORA_BT_LOG_ONLY(BT_SearchServices, 0)
VELMORA_BT_LOG_ONLY(BT_RingControl, 0)
VELMORA_BT_LOG_ONLY(BT_PBSearch, 0)
VELMORA_BT_LOG_ONLY(BT_GetIniSettingValue, 0)
VELMORA_BT_LOG_ONLY(BT_HID_Init, 1)
VELMORA_BT_LOG_ONLY(BT_HID_DeInit, 0)
VELMORA_BT_LOG_ONLY(BT_HID_MouseCtrl, 0)
VELMORA_BT_LOG_ONLY(BT_HID_SendABSMC, 0)
VELMORA_BT_LOG_ONLY(BT_SendKeyEvent, 0)
VELMORA_BT_LOG_ONLY(BT_SetValidRect, 0)
VELMORA_BT_LOG_ONLY(BT_InstallMouseHook, 0)
VELMORA_BT_LOG_ONLY(BT_SetPhoneData, 0)

int BT_PBAPConnect(int vAction) {
    // vAction goes to the log only; no connection is made or dropped.
    NKDbgPrintfW(u"[BT_ADAPTER] <%s>, vAction=%d\r\n", u"BT_PBAPConnect", vAction);
    return 0;
}

int BT_RemoveMouseHook(int vAction) {
    NKDbgPrintfW(u"[BT_ADAPTER] <%s>, vAction=%d\r\n", u"BT_RemoveMouseHook", vAction);
    return 0;
}
