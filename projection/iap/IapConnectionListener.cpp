/*
 * Posts the state without waiting for the window to handle it.
 */
#include "projection/iap/IapConnectionListener.h"

#include "shell/UIWndProcMessages.h"

void IapConnectionListener::onNotifyConnectionState(int state) {
    PostMessage(m_window, WM_MSG_IPOD_EVENT, kSubCode, state);
}
