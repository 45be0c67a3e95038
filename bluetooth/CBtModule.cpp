/*
 * Creates the context and the binding if they do not exist yet, passes events to the client's
 * callback and tells callers whether both objects are there.
 */
#include "bluetooth/CBtModule.h"

#include <string>

#include "bluetooth/CBtContext.h"
#include "bluetooth/CBtHostBinding.h"
#include "windebug.h"

void CBtModule::Raise(DWORD id, int value, const void* data, int length) {
    if (BtEventCallback callback = s_callback.load())
        callback(id, value, const_cast<void*>(data), length);
}

void CBtModule::SetCallback(BtEventCallback callback) {
    BtEventCallback none = nullptr;
    // Stores only while the pointer is still null, in one atomic step, so of two callers racing
    // here just one wins.
    s_callback.compare_exchange_strong(none, callback);
}

void CBtModule::Create(const BtSetupRecord* setup) {
    if (!s_context.load())
        s_context = new CBtContext(setup);
    if (!s_binding.load())
        s_binding = new CBtHostBinding();
}

bool CBtModule::Ready(const char* function) {
    if (s_context.load() && s_binding.load())
        return true;
    OutputDebugStringA(
        ("[BT_ADAPTER] <" + std::string(function) + "> called before BT_Init, skipped\r\n").c_str());
    return false;
}
