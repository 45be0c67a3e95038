// The host stack bound by name: the library "\ResidentFlash\BT\wrenbt_sdk.dll" and one slot per
// function, in the stack's table order. A name that is missing leaves its slot empty; a call through an
// empty slot (or before the library loaded) fails with a log line instead of jumping to nothing.
#pragma once

#include "windows.h"
#include "wrenbtsdk.h"

// The values count up from 0 and serve as indexes into both the name table and the slots: `k_init`
// is 0, `k_resigter_callback` 1. An entry added here needs its name at the same position in
// `kNames`, and `kCount` must stay last because it sizes the slot array.
enum class BtApi : int {
    k_init,
    k_resigter_callback,
    k_deinit,
    k_enable,
    k_disable,
    k_get_adapter_properties,
    k_get_adapter_property,
    k_set_adapter_property,
    k_get_remote_device_properties,
    k_get_remote_device_property,
    k_set_remote_device_property,
    k_get_remote_service_record,
    k_get_remote_service,
    k_start_discovery,
    k_cancel_discovery,
    k_create_bond,
    k_remove_bond,
    k_cancel_bond,
    k_pin_reply,
    k_ssp_reply,
    k_get_sdk_version,
    k_config_hci_snoop_log,
    k_set_wave_device_num,
    k_remove_pairied_device,
    k_resigter_a2dp_play_callback,
    k_set_car_mic_mute,
    k_enable_print_log,
    k_init_a2dp,
    k_register_a2dp_callback,
    k_connect_a2dp,
    k_disconnect_a2dp,
    k_accept_connect_a2dp,
    k_reject_connect_a2dp,
    k_mute,
    k_deinit_a2dp,
    k_init_avrcp,
    k_register_avrcp_callback,
    k_connect_avrcp,
    k_disconnect_avrcp,
    k_accept_connect_avrcp,
    k_reject_connect_avrcp,
    k_get_capability,
    k_register_notification_rsp,
    k_unregister_notification_rsp,
    k_avrcp_control_request,
    k_get_metadata,
    k_get_play_status,
    k_get_current_player_application_setting_value,
    k_set_current_player_application_setting_value,
    k_set_volume,
    k_set_browser_player,
    k_change_path,
    k_get_folder_items,
    k_get_total_folder_item,
    k_get_item_attributes,
    k_browser_serach,
    k_get_now_playing_list,
    k_stop_get_current_browser_list,
    k_add_to_now_playing,
    k_play_item,
    k_deinit_avrcp,
    k_init_hfp,
    k_register_hfp_callback,
    k_connect_hfp,
    k_disconnect_hfp,
    k_accept_connect_hfp,
    k_reject_connect_hfp,
    k_connect_audio,
    k_disconnect_audio,
    k_start_voice_recognition,
    k_stop_voice_recognition,
    k_volume_control,
    k_dial,
    k_dial_memory,
    k_hangup_call,
    k_answer_call,
    k_reject_call,
    k_handle_call_action,
    k_query_current_calls,
    k_query_current_operator_name,
    k_subscriber_number_info,
    k_send_dtmf,
    k_request_last_voice_tag_number,
    k_send_at_cmd,
    k_deinit_hfp,
    k_init_pbap,
    k_register_pbap_callback,
    k_connect_pbap,
    k_disconnect_pbap,
    k_start_download_pbap,
    k_stop_download_pbap,
    k_deinit_pbap,
    k_init_spp,
    k_register_spp_callback,
    k_connect_spp,
    k_disconnect_spp,
    k_spp_write,
    k_add_uuid128b_eir,
    k_init_map,
    k_register_map_callback,
    k_connect_map,
    k_disconnect_map,
    k_start_download_message,
    k_stop_download_message,
    k_send_message,
    k_register_new_message_notify,
    k_set_message_status,
    k_get_message,
    k_deinit_map,
    k_get_pairied_device,
    kCount
};

// The slots are filled in the constructor and not changed by any method, so calls only read them.
// The class has no destructor that frees the library, which keeps the stored addresses valid after
// construction.
class CBtHostBinding {
public:
    static constexpr const WCHAR* kLibraryPath = u"\\ResidentFlash\\BT\\wrenbt_sdk.dll";

    CBtHostBinding();
    CBtHostBinding(const CBtHostBinding&) = delete;
    CBtHostBinding& operator=(const CBtHostBinding&) = delete;

    // True once the library is loaded, even if some of its functions were not found; `IsBound`
    // answers for a single one.
    bool IsLoaded() const { return m_hModule != nullptr; }
    bool IsBound(BtApi api) const { return Slot(api) != nullptr; }
    static const char* Name(BtApi api);

    // `Fn` must be the exact function pointer type of the export, as the slot has lost its type
    // and the compiler cannot check the match. The arguments are converted to the parameter types
    // of `Fn`, so a literal 0 can be passed for an integer of another width. `BT_STATUS_NOT_READY`
    // can come from here as well as from the stack, and only the log line tells the two apart.
    template <typename Fn, typename... Args> BT_STATUS Call(BtApi api, Args... args) const {
        FARPROC slot = Slot(api);
        if (!slot) {
            LogEmpty(api);
            return BT_STATUS_NOT_READY;
        }
        return reinterpret_cast<Fn>(slot)(args...);
    }

private:
    // An index outside the table counts as an empty slot, so `Call` and `IsBound` need no range
    // check of their own.
    FARPROC Slot(BtApi api) const {
        int i = static_cast<int>(api);
        return i >= 0 && i < static_cast<int>(BtApi::kCount) ? m_slots[i] : nullptr;
    }
    static void LogEmpty(BtApi api);

    HMODULE m_hModule = nullptr;
    // Null from the start, so that a library that did not load looks the same to `Call` as one
    // without the function.
    FARPROC m_slots[static_cast<int>(BtApi::kCount)] = {};
};
