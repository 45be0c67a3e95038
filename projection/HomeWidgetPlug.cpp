/*
 * Sends a widget's plug state synchronously, because the operation and its flag live on this
 * function's stack.
 */
#include "HomeWidgetPlug.h"

#include "shell/GUI_Quillon.h"
#include "shell/UIWndProcMessages.h"
#include "shell/WinMain.h"

void SetHomeWidgetPlugged(UINT idWidget, BOOL bPlugged) {
    BOOL flag = bPlugged ? 1 : 0;
    HomeWidgetOperation op = {idWidget, 0, 16, &flag};
    SendMessage(g_hUIWnd, WM_MSG_OPERATE_WIDGET, 0, reinterpret_cast<LPARAM>(&op));
}
