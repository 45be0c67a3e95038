// The picture commands the browser and the viewer send the picture controller through the UI window.
#pragma once

#include "windows.h"

class CImagePlayerCommand {
public:
    enum Command { SET_DEVICE = 2, SHOW_PATH = 3, STEP = 4, SHOW_ROW = 7 };
    enum Step { STEP_NEXT = 3, STEP_PREV = 4 };

    // Sends WM_MSG_IMAGE_PLAYER_COMMAND (command, parameter) to the UI window and answers its result;
    // 0 without a UI window.
    static LRESULT Send(int command, LPARAM parameter);
};
