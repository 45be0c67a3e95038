// What a handler is registered for: lingo, command and, for acknowledgements, the acknowledged command.
#pragma once

#include <compare>

#include "windows.h"

struct IapHandlerKey {
    BYTE lingo = 0;
    WORD command = 0;
    WORD acknowledged = 0;

    auto operator<=>(const IapHandlerKey&) const = default;
};
