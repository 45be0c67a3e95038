// The 110 functions of the host stack by their export names. Those the adapter never calls answer
// BT_STATUS_UNSUPPORTED.
#include <string>

#include "sim/stack/BtHostStack.h"

using velmora::sim::BtHostStack;

namespace {

// Each forwarding function below goes through this one instance, so they all share the same
// connections, bonds and callback tables.
BtHostStack& Stack() {
    return BtHostStack::Instance();
}

} // namespace

// Defines a whole function, so its uses need no semicolon. With C linkage the exported name
// carries no parameter types, which is why an empty parameter list is enough here.
#define VELMORA_UNSUPPORTED(name)                                                                            \
    extern "C" BT_STATUS name() {                                                                            \
        return BT_STATUS_UNSUPPORTED;                                                                        \
    }

extern "C" {

// Adapter.
BT_STATUS init(int32_t, int32_t) {
    // Both arguments are accepted and ignored.
    return Stack().Init();
}
// The spelling is part of the export name, here as in the "pairied" functions below: correcting it
// would break a caller that looks the function up by name.
BT_STATUS resigter_callback(const BtStackAdapterCallbacks* table) {
    return Stack().RegisterAdapter(table);
}
BT_STATUS enable() {
    return Stack().Enable();
}
BT_STATUS disable() {
    return Stack().Disable();
}
BT_STATUS get_adapter_properties() {
    return Stack().GetAdapterProperties();
}
BT_STATUS set_adapter_property(const BtStackProperty* p) {
    return Stack().SetAdapterProperty(p);
}
BT_STATUS start_discovery() {
    return Stack().StartDiscovery();
}
BT_STATUS cancel_discovery() {
    return Stack().CancelDiscovery();
}
BT_STATUS create_bond(const BtStackAddr* a, int32_t timeoutMs) {
    return Stack().CreateBond(a, timeoutMs);
}
// Just the address and the accept value are passed on; the other two arguments have no effect.
BT_STATUS ssp_reply(const BtStackAddr* a, int32_t, int32_t accept, int32_t) {
    return Stack().SspReply(a, accept);
}
BT_STATUS get_sdk_version(char* buffer, int32_t size) {
    return Stack().SdkVersion(buffer, size);
}
// Answers success without changing anything: the speech devices have the fixed number
// ScoWaveDevices::kDevice.
BT_STATUS set_wave_device_num(int32_t, int32_t, int32_t, int32_t, int32_t) {
    return BT_STATUS_SUCCESS;
}
BT_STATUS remove_pairied_device(int32_t index) {
    return Stack().RemovePairedDevice(index);
}
// Takes two tables in one call, the music callbacks and those for call audio, and answers success
// whatever they hold.
BT_STATUS resigter_a2dp_play_callback(const BtStackA2dpAudioCallbacks* a, const BtStackHfpAudioCallbacks* h) {
    Stack().RegisterAudio(a, h);
    return BT_STATUS_SUCCESS;
}
BT_STATUS enable_print_log(int32_t) {
    return BT_STATUS_SUCCESS;
}
BT_STATUS get_pairied_device() {
    return Stack().GetPairedDevices();
}

// A2DP.
BT_STATUS init_a2dp() {
    // Nothing to prepare for a single profile, so this succeeds at once, as do the init functions
    // of the other profiles below.
    return BT_STATUS_SUCCESS;
}
BT_STATUS register_a2dp_callback(const BtStackA2dpCallbacks* t) {
    Stack().RegisterA2dp(t);
    return BT_STATUS_SUCCESS;
}
BT_STATUS connect_a2dp(const BtStackAddr* a) {
    // The profile's name has to be spelled as in ReportConnection, which picks the callback by it.
    // The same goes for "avrcp", "hfp", "pbap" and "spp" below.
    return Stack().Connect("a2dp", a);
}
BT_STATUS disconnect_a2dp(const BtStackAddr* a) {
    return Stack().Disconnect("a2dp", a);
}

// AVRCP.
BT_STATUS init_avrcp() {
    return BT_STATUS_SUCCESS;
}
BT_STATUS register_avrcp_callback(const BtStackAvrcpCallbacks* t) {
    Stack().RegisterAvrcp(t);
    return BT_STATUS_SUCCESS;
}
BT_STATUS connect_avrcp(const BtStackAddr* a) {
    return Stack().Connect("avrcp", a);
}
BT_STATUS disconnect_avrcp(const BtStackAddr* a) {
    return Stack().Disconnect("avrcp", a);
}
BT_STATUS avrcp_control_request(int32_t code) {
    // Code 0 succeeds without anything being sent. Any other code goes out as text, so 70 becomes
    // "avrcp 70".
    return code == 0 ? BT_STATUS_SUCCESS : Stack().ToAvrcp("avrcp " + std::to_string(code));
}
BT_STATUS get_play_status() {
    // The return value tells nothing about the playback itself. The values come later, when the
    // phone's own "play-status" line reaches the getPlayStatus callback.
    return Stack().ToAvrcp("play-status");
}

// HFP.
BT_STATUS init_hfp() {
    return BT_STATUS_SUCCESS;
}
BT_STATUS register_hfp_callback(const BtStackHfpCallbacks* t) {
    Stack().RegisterHfp(t);
    return BT_STATUS_SUCCESS;
}
BT_STATUS connect_hfp(const BtStackAddr* a) {
    return Stack().Connect("hfp", a);
}
BT_STATUS disconnect_hfp(const BtStackAddr* a) {
    return Stack().Disconnect("hfp", a);
}
BT_STATUS connect_audio(const BtStackAddr*) {
    // The address is ignored: the request goes to the hands-free phone. The audioState callback
    // follows from the phone's "audio" line, not from this call.
    return Stack().ToHandsFree("audio car");
}
BT_STATUS disconnect_audio(const BtStackAddr*) {
    return Stack().ToHandsFree("audio phone");
}
BT_STATUS start_voice_recognition() {
    return Stack().ToHandsFree("voice on");
}
BT_STATUS stop_voice_recognition() {
    return Stack().ToHandsFree("voice off");
}
BT_STATUS dial(const char* number) {
    // Null is refused first, because appending a null pointer to a string is undefined. The number
    // "123" is sent as "dial 123".
    return number ? Stack().ToHandsFree(std::string("dial ") + number) : BT_STATUS_PARM_INVALID;
}
BT_STATUS dial_memory(int32_t) {
    // The memory position is ignored, so each value asks for the same redial.
    return Stack().ToHandsFree("redial");
}
BT_STATUS hangup_call() {
    return Stack().ToHandsFree("hangup");
}
BT_STATUS answer_call() {
    return Stack().ToHandsFree("answer");
}
BT_STATUS handle_call_action(int32_t action, int32_t index) {
    // Both numbers are passed on as they are; what they mean is settled in CallHold.
    return Stack().CallHold(action, index);
}
BT_STATUS send_dtmf(char key) {
    // The key is appended as a character, not as a number: '5' gives "dtmf 5".
    return Stack().ToHandsFree(std::string("dtmf ") + key);
}

// PBAP.
BT_STATUS init_pbap() {
    return BT_STATUS_SUCCESS;
}
BT_STATUS register_pbap_callback(const BtStackPbapCallbacks* t) {
    Stack().RegisterPbap(t);
    return BT_STATUS_SUCCESS;
}
BT_STATUS connect_pbap(const BtStackAddr* a) {
    return Stack().Connect("pbap", a);
}
BT_STATUS disconnect_pbap(const BtStackAddr* a) {
    return Stack().Disconnect("pbap", a);
}
BT_STATUS start_download_pbap(int32_t location, int32_t type, int32_t max, int32_t) {
    // The fourth argument is ignored. The entries arrive through the download callback, one call a
    // card, followed by a closing call with a null entry and the total.
    return Stack().StartPbapDownload(location, type, max);
}
BT_STATUS stop_download_pbap() {
    return Stack().StopPbapDownload();
}

// SPP.
BT_STATUS init_spp() {
    return BT_STATUS_SUCCESS;
}
BT_STATUS register_spp_callback(const BtStackSppCallbacks* t) {
    Stack().RegisterSpp(t);
    return BT_STATUS_SUCCESS;
}
BT_STATUS connect_spp(const BtStackAddr* a) {
    return Stack().Connect("spp", a);
}
BT_STATUS disconnect_spp(const BtStackAddr* a) {
    return Stack().Disconnect("spp", a);
}
BT_STATUS spp_write(const BtStackAddr* a, const uint8_t* data, int32_t length) {
    // This is the outgoing direction; bytes from the phone come in as SppData frames and go to the
    // data callback.
    return Stack().SppWrite(a, data, length);
}

} // extern "C"

// From here on, each line defines one export that answers unsupported. To support one, remove its
// line and write the function in the block above, since a C name can't be defined twice.
VELMORA_UNSUPPORTED(deinit)
VELMORA_UNSUPPORTED(get_adapter_property)
VELMORA_UNSUPPORTED(get_remote_device_properties)
VELMORA_UNSUPPORTED(get_remote_device_property)
VELMORA_UNSUPPORTED(set_remote_device_property)
VELMORA_UNSUPPORTED(get_remote_service_record)
VELMORA_UNSUPPORTED(get_remote_service)
VELMORA_UNSUPPORTED(remove_bond)
VELMORA_UNSUPPORTED(cancel_bond)
VELMORA_UNSUPPORTED(pin_reply)
VELMORA_UNSUPPORTED(config_hci_snoop_log)
VELMORA_UNSUPPORTED(set_car_mic_mute)
VELMORA_UNSUPPORTED(accept_connect_a2dp)
VELMORA_UNSUPPORTED(reject_connect_a2dp)
VELMORA_UNSUPPORTED(mute)
VELMORA_UNSUPPORTED(deinit_a2dp)
VELMORA_UNSUPPORTED(accept_connect_avrcp)
VELMORA_UNSUPPORTED(reject_connect_avrcp)
VELMORA_UNSUPPORTED(get_capability)
VELMORA_UNSUPPORTED(register_notification_rsp)
VELMORA_UNSUPPORTED(unregister_notification_rsp)
VELMORA_UNSUPPORTED(get_metadata)
VELMORA_UNSUPPORTED(get_current_player_application_setting_value)
VELMORA_UNSUPPORTED(set_current_player_application_setting_value)
VELMORA_UNSUPPORTED(set_volume)
VELMORA_UNSUPPORTED(set_browser_player)
VELMORA_UNSUPPORTED(change_path)
VELMORA_UNSUPPORTED(get_folder_items)
VELMORA_UNSUPPORTED(get_total_folder_item)
VELMORA_UNSUPPORTED(get_item_attributes)
VELMORA_UNSUPPORTED(browser_serach)
VELMORA_UNSUPPORTED(get_now_playing_list)
VELMORA_UNSUPPORTED(stop_get_current_browser_list)
VELMORA_UNSUPPORTED(add_to_now_playing)
VELMORA_UNSUPPORTED(play_item)
VELMORA_UNSUPPORTED(deinit_avrcp)
VELMORA_UNSUPPORTED(accept_connect_hfp)
VELMORA_UNSUPPORTED(reject_connect_hfp)
VELMORA_UNSUPPORTED(volume_control)
VELMORA_UNSUPPORTED(reject_call)
VELMORA_UNSUPPORTED(query_current_calls)
VELMORA_UNSUPPORTED(query_current_operator_name)
VELMORA_UNSUPPORTED(subscriber_number_info)
VELMORA_UNSUPPORTED(request_last_voice_tag_number)
VELMORA_UNSUPPORTED(send_at_cmd)
VELMORA_UNSUPPORTED(deinit_hfp)
VELMORA_UNSUPPORTED(deinit_pbap)
VELMORA_UNSUPPORTED(add_uuid128b_eir)
VELMORA_UNSUPPORTED(init_map)
VELMORA_UNSUPPORTED(register_map_callback)
VELMORA_UNSUPPORTED(connect_map)
VELMORA_UNSUPPORTED(disconnect_map)
VELMORA_UNSUPPORTED(start_download_message)
VELMORA_UNSUPPORTED(stop_download_message)
VELMORA_UNSUPPORTED(send_message)
VELMORA_UNSUPPORTED(register_new_message_notify)
VELMORA_UNSUPPORTED(set_message_status)
VELMORA_UNSUPPORTED(get_message)
VELMORA_UNSUPPORTED(deinit_map)
