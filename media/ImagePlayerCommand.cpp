/*
 * SendMessage is synchronous, so the caller waits until the UI window has handled the command.
 */
#include "ImagePlayerCommand.h"

#include "shell/UIWndProcMessages.h"
#include "shell/WinMain.h"

LRESULT CImagePlayerCommand::Send(int command, LPARAM parameter) {
    if (!g_hUIWnd)
        return 0;
    return SendMessage(g_hUIWnd, WM_MSG_IMAGE_PLAYER_COMMAND, static_cast<WPARAM>(command), parameter);
}
