// The adapter's module state: the client's callback, the context, the host-stack binding and the
// initialised flag. The first BT_Init creates them; they live as long as the process.
#pragma once

#include <atomic>

#include "bluetooth/BtAdapterTypes.h"

class CBtContext;
class CBtHostBinding;

class CBtModule {
public:
    static void Raise(DWORD id, int value, const void* data, int length);
    static void SetCallback(BtEventCallback callback); // only the first one is kept

    static CBtContext* Context() { return s_context.load(); }
    static CBtHostBinding* Binding() { return s_binding.load(); }
    static void Create(const BtSetupRecord* setup);
    static bool IsInitialised() { return s_initialised.load(); }
    static void SetInitialised() { s_initialised = true; }
    // Context and binding, or a log line naming the caller and false (a call before BT_Init).
    static bool Ready(const char* function);

private:
    static inline std::atomic<BtEventCallback> s_callback{nullptr};
    static inline std::atomic<CBtContext*> s_context{nullptr};
    static inline std::atomic<CBtHostBinding*> s_binding{nullptr};
    static inline std::atomic<bool> s_initialised{false};
};
