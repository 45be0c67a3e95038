// A receiver of MCU items on the link's read thread, as each is parsed and before any window hears of
// it. For answers a thread waits on: a window's thread may be busy for longer than such a wait lasts.
#pragma once

#include "McuFrameBuffers.h"
#include "windows.h"

class IMcuItemTap {
public:
    virtual ~IMcuItemTap() = default;
    // On the read thread; value and buffers are the parser's own, as the item left them. True when the
    // item is the tap's alone: no window gets it then.
    virtual bool OnItemParsed(int id, BYTE value, const McuFrameBuffers& buffers) = 0;
};
