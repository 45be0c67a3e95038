// One line per adapter event on stdout: "event ID value=V length=L" and the payload decoded.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "windows.h"

class BtEventPrinter {
public:
    static void Callback(DWORD id, int value, void* data, int length);
    static std::string Format(DWORD id, int value, const void* data, int length);
    // Waits until event id has been printed more often than `seen` times (up to timeoutMs).
    static bool WaitFor(DWORD id, unsigned seen, int timeoutMs);
    static unsigned Count(DWORD id);

private:
    static std::mutex s_mutex;
    static std::condition_variable s_cv;
    static std::map<DWORD, unsigned> s_counts;
};
