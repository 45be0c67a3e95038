// Discovery, pairing, the adapter's name and address, and the profile connections.
#include <cstring>

#include "bluetooth/BtAdapter.h"
#include "bluetooth/BtDebugLog.h"
#include "bluetooth/BtText.h"
#include "bluetooth/CBtContext.h"
#include "bluetooth/CBtHostBinding.h"
#include "bluetooth/CBtModule.h"
#include "windebug.h"

namespace {

CBtHostBinding& Stack() {
    // Dereferences the binding unchecked, so each use comes after CBtModule::Ready has passed.
    return *CBtModule::Binding();
}

// The record of a device ID in the inquired or paired list and its stack address.
bool Resolve(BtRecordList<BtDeviceRecord>& list, const WCHAR* id, BtStackAddr* address) {
    BtDeviceRecord record{};
    // False when the ID is not in the list or its address text does not convert; the address must
    // not be used then.
    if (!CBtModule::Context()->FindById(list, id, &record))
        return false;
    return BtText::TextToAddr(record.szAddress, address->address, 6) != FALSE;
}

void Enter(const char16_t* name, int vAction) {
    NKDbgPrintfW(u"[BT_ADAPTER] <%s>, vAction=%d\r\n", name, vAction);
}

void CancelDiscovery(const char16_t* name) {
    // The stack gets a cancel only while a search is marked as running, so callers can use this
    // before any bond or connection.
    if (!CBtModule::Context()->discovering)
        return;
    NKDbgPrintfW(u"[BT_ADAPTER] <%s> , cancel device searching....\r\n", name);
    Stack().Call<BtStackFn>(BtApi::k_cancel_discovery);
}

} // namespace

int BT_InquiryDevice(int vAction) {
    Enter(u"BT_InquiryDevice", vAction);
    if (!CBtModule::Ready("BT_InquiryDevice"))
        return 0;
    // Done for a cancel as well as for a start: ending the search does not bring auto-connect
    // back.
    CBtModule::Context()->stopAutoConnect();
    Stack().Call<BtStackFn>(vAction == 1 ? BtApi::k_start_discovery : BtApi::k_cancel_discovery);
    return 0;
}

int BT_PairDevice(const WCHAR* deviceId, int vAction) {
    Enter(u"BT_PairDevice", vAction);
    if (!CBtModule::Ready("BT_PairDevice"))
        return 0;
    BtStackAddr address;
    if (!Resolve(CBtModule::Context()->inquired, deviceId, &address)) {
        // The return value is 0 on every path, so an ID that does not resolve is reported through
        // a bond event with state 0.
        CBtModule::Raise(ZEL_BT_EVENT_BOND_STATE, 0, nullptr, 0);
        return 0;
    }
    if (vAction == 0) {
        CancelDiscovery(u"BT_PairDevice");
        Stack().Call<BtStackFnAddrInt>(BtApi::k_create_bond, &address, 30000);
    } else if (vAction == 1 || vAction == 2) {
        // Actions 1 and 2 answer a pairing request instead of starting one: 1 passes 1 as the
        // reply and 2 passes 0.
        Stack().Call<BtStackFnSspReply>(BtApi::k_ssp_reply, &address, 2, vAction == 1 ? 1 : 0, 0);
    }
    return 0;
}

int BT_GetPairedDevices() {
    NKDbgPrintfW(u"[BT_ADAPTER] <%s> ++\r\n", u"BT_GetPairedDevices");
    if (!CBtModule::Ready("BT_GetPairedDevices"))
        return BT_STATUS_NOT_READY;
    // Emptied first, so that entries from an earlier query do not linger. Until the list is filled
    // again, the IDs in it do not resolve and calls such as BT_HFPConnect do nothing.
    CBtModule::Context()->paired.Clear();
    return Stack().Call<BtStackFn>(BtApi::k_get_pairied_device);
}

int BT_DeletePairedDevice(const WCHAR* deviceId) {
    NKDbgPrintfW(u"[BT_ADAPTER] <%s> ++\r\n", u"BT_DeletePairedDevice");
    if (!CBtModule::Ready("BT_DeletePairedDevice"))
        return 0;
    CBtContext* ctx = CBtModule::Context();
    // A failed deletion ends here, with no refresh and no notice. After a success the list is
    // refreshed before the change is announced.
    if (!ctx->deletePairedDeviceById(deviceId))
        return 0;
    ctx->RefreshPairedList();
    ctx->onDeviceListChanged();
    return 0;
}

int BT_GetLocalAdress() {
    NKDbgPrintfW(u"[BT_ADAPTER] <%s> ++\r\n", u"BT_GetLocalAdress");
    if (CBtModule::Ready("BT_GetLocalAdress"))
        Stack().Call<BtStackFn>(BtApi::k_get_adapter_properties);
    return 0;
}

int BT_SetModuleName(const WCHAR* name) {
    NKDbgPrintfW(u"[BT_ADAPTER] <%s> ++\r\n", u"BT_SetModuleName");
    if (!CBtModule::Ready("BT_SetModuleName") || !name)
        return 0;
    char utf8[128];
    int n = BtText::TextToUtf8(name, utf8, 128);
    // The length sent is one more than TextToUtf8 returned, to take in the NUL: a result of 4
    // gives 5. The property points into the local buffer.
    BtStackProperty property{1, static_cast<uint32_t>(n + 1), utf8};
    Stack().Call<BtStackFnProperty>(BtApi::k_set_adapter_property, &property);
    return 0;
}

int BT_ConnectPairedDevice(const WCHAR* deviceId, int vAction, int nType) {
    NKDbgPrintfW(u"[BT_ADAPTER] <%s>, vAction=%d, nType=%d\r\n", u"BT_ConnectPairedDevice", vAction, nType);
    if (!CBtModule::Ready("BT_ConnectPairedDevice"))
        return 0;
    CBtContext* ctx = CBtModule::Context();
    BtStackAddr address;
    if (!Resolve(ctx->paired, deviceId, &address)) {
        // An ID that does not resolve is reported as hands-free state 0, since the return value is
        // 0 either way.
        CBtModule::Raise(ZEL_BT_EVENT_HFP_CONNECT_STATE, 0, nullptr, 0);
        return 0;
    }
    const CBtContext::Address a = CBtContext::ToAddress(address.address);
    // Connecting goes through auto-connect aimed at this one address, after any search is
    // cancelled. For a disconnect, auto-connect is stopped first, as it could otherwise reconnect
    // the device while its profiles are being taken down.
    if (vAction == 1) {
        CancelDiscovery(u"BT_ConnectPairedDevice");
        ctx->startAutoConnect(&a, FALSE);
    } else {
        ctx->stopAutoConnect();
        ctx->StartDisconnectAll(a);
    }
    return 0;
}

int BT_HFPConnect(const WCHAR* deviceId, int vAction) {
    Enter(u"BT_HFPConnect", vAction);
    BtStackAddr address;
    // The order matters: Resolve uses the context unchecked, so Ready has to pass first.
    if (!CBtModule::Ready("BT_HFPConnect") || !Resolve(CBtModule::Context()->paired, deviceId, &address))
        return 0;
    Stack().Call<BtStackFnAddr>(vAction == 1 ? BtApi::k_connect_hfp : BtApi::k_disconnect_hfp, &address);
    return 0;
}

int BT_A2DPConnect(const WCHAR* deviceId, int vAction) {
    Enter(u"BT_A2DPConnect", vAction);
    BtStackAddr address;
    if (!CBtModule::Ready("BT_A2DPConnect") || !Resolve(CBtModule::Context()->paired, deviceId, &address))
        return 0;
    Stack().Call<BtStackFnAddr>(vAction == 1 ? BtApi::k_connect_a2dp : BtApi::k_disconnect_a2dp, &address);
    // The caller is held for 100 ms between the two requests. A2DP goes first and AVRCP second,
    // for connecting and disconnecting alike.
    Sleep(100);
    Stack().Call<BtStackFnAddr>(vAction == 1 ? BtApi::k_connect_avrcp : BtApi::k_disconnect_avrcp, &address);
    return 0;
}

int BT_SppConnect(const WCHAR* deviceId, int vAction) {
    Enter(u"BT_SppConnect", vAction);
    BtStackAddr address;
    if (!CBtModule::Ready("BT_SppConnect") || !Resolve(CBtModule::Context()->paired, deviceId, &address))
        return 0;
    Stack().Call<BtStackFnAddr>(vAction == 1 ? BtApi::k_connect_spp : BtApi::k_disconnect_spp, &address);
    return 0;
}

int BT_SppWrite(const BYTE* data, int length) {
    NKDbgPrintfW(u"[BT_ADAPTER] <%s>, len=%d\r\n", u"BT_SppWrite", length);
    if (!CBtModule::Ready("BT_SppWrite") || !CBtModule::Context()->sppConnected)
        return 0;
    // The target is the device that the context holds for SPP, so no ID is needed. Without a
    // connection nothing is sent and 0 is returned; otherwise the stack's own result goes back.
    const CBtContext::Address a = CBtModule::Context()->SppDevice();
    BtStackAddr address;
    std::memcpy(address.address, a.data(), 6);
    return Stack().Call<BtStackFnSppWrite>(BtApi::k_spp_write, &address, data, length);
}
