// Messages the MCU link sends to its owner window; lParam is always the link.
#pragma once

#ifndef WM_MSG_MCU_CMD
#define WM_MSG_MCU_CMD 0x891A // wParam 0 after a full state package, 0x10000 + id after one item
#endif
#ifndef WM_MSG_MCU_DATA
#define WM_MSG_MCU_DATA 0x891E // wParam the payload length
#endif
#ifndef WM_MSG_CANBUS_DATA
#define WM_MSG_CANBUS_DATA 0x892E // wParam the payload length
#endif
#ifndef WM_MSG_MCU_UPDATE_ACK
#define WM_MSG_MCU_UPDATE_ACK 0x893A // wParam the answer byte
#endif
#ifndef WM_MSG_MCU_TEXT
#define WM_MSG_MCU_TEXT 0x896F // wParam the text length
#endif

// wParam of WM_MSG_MCU_CMD for one item.
#define MCU_ITEM_WPARAM(id) (static_cast<WPARAM>(0x10000u + static_cast<unsigned>(id)))
