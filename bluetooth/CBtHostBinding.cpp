/*
 * Loads the host stack's library in the constructor and looks up each function by name, storing
 * its address under the index it has in `BtApi`. Later calls go by that index, and the names then
 * serve only for log lines. If the library does not load, the slots stay null; if one export is
 * absent, only its slot does. Construction completes in either case, and the failure shows when a
 * call is made.
 */
#include "bluetooth/CBtHostBinding.h"

#include <cstdio>
#include <string>

#include "windebug.h"
#include "winlib.h"

namespace {

// The position is the link to `BtApi`: entry n must name the function of enumerator n, so both
// lists change together and at the same place. The strings are the export names to look up, so
// spellings such as `resigter_callback` and `browser_serach` must stay as they are.
const char* const kNames[] = {
    "init",
    "resigter_callback",
    "deinit",
    "enable",
    "disable",
    "get_adapter_properties",
    "get_adapter_property",
    "set_adapter_property",
    "get_remote_device_properties",
    "get_remote_device_property",
    "set_remote_device_property",
    "get_remote_service_record",
    "get_remote_service",
    "start_discovery",
    "cancel_discovery",
    "create_bond",
    "remove_bond",
    "cancel_bond",
    "pin_reply",
    "ssp_reply",
    "get_sdk_version",
    "config_hci_snoop_log",
    "set_wave_device_num",
    "remove_pairied_device",
    "resigter_a2dp_play_callback",
    "set_car_mic_mute",
    "enable_print_log",
    "init_a2dp",
    "register_a2dp_callback",
    "connect_a2dp",
    "disconnect_a2dp",
    "accept_connect_a2dp",
    "reject_connect_a2dp",
    "mute",
    "deinit_a2dp",
    "init_avrcp",
    "register_avrcp_callback",
    "connect_avrcp",
    "disconnect_avrcp",
    "accept_connect_avrcp",
    "reject_connect_avrcp",
    "get_capability",
    "register_notification_rsp",
    "unregister_notification_rsp",
    "avrcp_control_request",
    "get_metadata",
    "get_play_status",
    "get_current_player_application_setting_value",
    "set_current_player_application_setting_value",
    "set_volume",
    "set_browser_player",
    "change_path",
    "get_folder_items",
    "get_total_folder_item",
    "get_item_attributes",
    "browser_serach",
    "get_now_playing_list",
    "stop_get_current_browser_list",
    "add_to_now_playing",
    "play_item",
    "deinit_avrcp",
    "init_hfp",
    "register_hfp_callback",
    "connect_hfp",
    "disconnect_hfp",
    "accept_connect_hfp",
    "reject_connect_hfp",
    "connect_audio",
    "disconnect_audio",
    "start_voice_recognition",
    "stop_voice_recognition",
    "volume_control",
    "dial",
    "dial_memory",
    "hangup_call",
    "answer_call",
    "reject_call",
    "handle_call_action",
    "query_current_calls",
    "query_current_operator_name",
    "subscriber_number_info",
    "send_dtmf",
    "request_last_voice_tag_number",
    "send_at_cmd",
    "deinit_hfp",
    "init_pbap",
    "register_pbap_callback",
    "connect_pbap",
    "disconnect_pbap",
    "start_download_pbap",
    "stop_download_pbap",
    "deinit_pbap",
    "init_spp",
    "register_spp_callback",
    "connect_spp",
    "disconnect_spp",
    "spp_write",
    "add_uuid128b_eir",
    "init_map",
    "register_map_callback",
    "connect_map",
    "disconnect_map",
    "start_download_message",
    "stop_download_message",
    "send_message",
    "register_new_message_notify",
    "set_message_status",
    "get_message",
    "deinit_map",
    "get_pairied_device",
};
// Catches a list of the wrong length, but not two swapped entries, which would call the wrong
// function.
static_assert(sizeof(kNames) / sizeof(kNames[0]) == static_cast<size_t>(BtApi::kCount));

} // namespace

CBtHostBinding::CBtHostBinding() {
    m_hModule = LoadLibrary(kLibraryPath);
    if (!m_hModule) {
        NKDbgPrintfW(u"==>Load <%s> failed! \r\n", kLibraryPath);
        return;
    }
    NKDbgPrintfW(u"==>Load <%s> succeed! \r\n", kLibraryPath);
    for (int i = 0; i < static_cast<int>(BtApi::kCount); ++i) {
        // The lookup takes a wide name; widening character by character is enough because the
        // names are plain ASCII. The prefix `BCESDK_` appears only in the log, not in the lookup.
        std::u16string wide(kNames[i], kNames[i] + std::char_traits<char>::length(kNames[i]));
        m_slots[i] = GetProcAddress(m_hModule, wide.c_str());
        if (!m_slots[i])
            OutputDebugStringA(("[BCESDK][API][Load()]BCESDK_" + std::string(kNames[i]) + " Miss\n").c_str());
    }
}

const char* CBtHostBinding::Name(BtApi api) {
    int i = static_cast<int>(api);
    // `kCount` and values cast from outside the enum give "?" instead of a read past the table.
    return i >= 0 && i < static_cast<int>(BtApi::kCount) ? kNames[i] : "?";
}

void CBtHostBinding::LogEmpty(BtApi api) {
    OutputDebugStringA(
        ("[BT_ADAPTER] BCESDK_" + std::string(Name(api)) + " is not bound, call skipped\r\n").c_str());
}
