// The CarPlay library's functions the shell calls, linked at load time; declared from what the shell
// passes them. The library is the platform's; here sim/carplay stands in for it.
#pragma once

extern "C" {
// The shell's own application state for the session (the native map opening or closing, Bluetooth
// handed back): three words and a reason text as the shell passes them. 0 on success.
int CarplayAPIChangeAppState(int nFirst, int nSecond, int nThird, const char* pszReason);
}
