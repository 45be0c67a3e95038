// What a control tells its owner with a notification (the wMsg of HandleControlMSG).
#pragma once

enum ControlNotifyCode {
    NOTIFY_CLICK = 1,         // released on itself; a list tap that selected a row
    NOTIFY_LONG_PRESS = 2,    // held more than 600 ms
    NOTIFY_AUTO_REPEAT = 3,   // every drawn frame while held past 600 ms
    NOTIFY_RESELECT = 4,      // the selected list row tapped again
    NOTIFY_VALUE_CHANGED = 5, // value or selection changed
    NOTIFY_ACCESSORY = 6,     // tap on a list row's accessory area
    NOTIFY_PRESSED = 7,
    NOTIFY_RELEASED = 8, // released without click
};
