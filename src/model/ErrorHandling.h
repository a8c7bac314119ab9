// The library's one error reporter and its free-memory check.
#pragma once

#include "../platform/wintypes.h"

// 1 when the available virtual memory, taken as a signed 32-bit number, is at least
// `bytes`; otherwise reports the shortage (ShowErrorMessage(1)) and returns 0.
[[nodiscard]] int IsEnoughMemory(LONG bytes);

// Code 1 (out of memory) asks "Out of Memory !!!" with Yes and No; Yes ends the
// process at once. Any other code returns without a message.
void ShowErrorMessage(int code);
