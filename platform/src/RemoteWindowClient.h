// Messages to windows of other processes of the data root. A window handle carries its process's
// pid above the low 32 bits, so it says which socket to take; a peer that has died fails the call at
// once, one that is stuck after WindowLink::GuardMs (or at a SendMessageTimeout's time-out).
#pragma once

#include <cstdint>
#include <vector>

#include "WindowWire.h"
#include "winuser.h"

namespace velmora {

class RemoteWindowClient {
public:
    // The handle of this process's window number `serial`.
    static uintptr_t OwnHandle(uintptr_t serial);
    // A window of another process, while windows are shared across processes.
    static bool IsRemote(HWND hwnd);
    static int OwnerOf(HWND hwnd);

    static BOOL Post(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    // Posts to the top-level windows of every other process.
    static void Broadcast(UINT msg, WPARAM wParam, LPARAM lParam);
    // A device's arrival or removal to the top-level windows of every other process.
    static void AnnounceDevice(DWORD event, const WCHAR* name);
    // notify: queued for the window without waiting. Otherwise waits (handling messages sent to
    // this thread meanwhile, unless SMTO_BLOCK) until answered or deadline (Clock ms, UINT64_MAX: none).
    static bool Send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool notify, UINT flags,
                     uint64_t deadline, LRESULT* result);
    // Among the windows of other processes: parent null for their top-level windows.
    static HWND Find(HWND parent, HWND after, LPCWSTR cls, LPCWSTR title);
    // The top-level windows of the other processes, each process's in its own z-order.
    static std::vector<HWND> TopLevelWindows();

    // Facts and changes of another process's window, carried out by its owner; changes reach only
    // top-level windows. False with the last error set when the window or its process has gone.
    static bool Query(HWND hwnd, WireRequest::WindowQuery what, uint64_t* value);
    static bool Show(HWND hwnd, int nCmdShow, bool* wasVisible);
    static bool Place(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags);
    static bool Activate(HWND hwnd);
};

} // namespace velmora
