// The display driver's private escapes, each asked for with the support query first.
#pragma once

#include "windows.h"

// The driver's answer; 0 without calling it for a code outside 100002, 100009, 100011..100021 and
// 100036..100040, or when the driver does not know the escape; -1 without the screen's context.
int DisplayEscape(int code, int inputSize, const void* input, int outputSize, void* output);
