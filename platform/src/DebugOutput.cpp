// Hooks are called on the thread that logs, outside any lock, so a hook may log or block. Output a
// hook writes reaches the other hooks after the piece it was called for, never the hook itself.
#include <atomic>
#include <condition_variable>
#include <cstdarg>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "DebugWriter.h"
#include "windebug.h"
#include "winstring.h"

namespace velmora {
namespace {

struct Hook {
    DebugHook call;
    int running = 0; // calls under way, on any thread
    bool removed = false;
};

struct Hooks {
    std::mutex lock;
    std::condition_variable callEnded;
    std::map<int, std::shared_ptr<Hook>> byId;
    int next = 1;
};

Hooks& TheHooks() {
    static Hooks* hooks = new Hooks; // threads may log during static destruction
    return *hooks;
}

std::atomic<bool> g_toStderr{true};

// What this thread is doing with the hooks.
struct Delivery {
    const Hook* current = nullptr;                           // the hook this thread is inside
    std::deque<std::pair<std::string, const Hook*>> pending; // written by `current`, for the others
};
thread_local Delivery t_delivery;

void Call(const std::shared_ptr<Hook>& hook, const std::string& utf8) {
    Hooks& hooks = TheHooks();
    {
        std::lock_guard<std::mutex> g(hooks.lock);
        if (hook->removed)
            return;
        ++hook->running;
    }
    t_delivery.current = hook.get();
    hook->call(utf8);
    t_delivery.current = nullptr;
    std::lock_guard<std::mutex> g(hooks.lock);
    --hook->running;
    hooks.callEnded.notify_all();
}

void Deliver(const std::string& utf8, const Hook* origin) {
    std::vector<std::shared_ptr<Hook>> hooks;
    {
        std::lock_guard<std::mutex> g(TheHooks().lock);
        for (auto& [id, hook] : TheHooks().byId)
            if (hook.get() != origin)
                hooks.push_back(hook);
    }
    for (auto& hook : hooks)
        Call(hook, utf8);
}

void Emit(const std::string& utf8) {
    if (g_toStderr)
        DebugWriter::Get().Push(utf8);
    Delivery& self = t_delivery;
    if (self.current) { // from inside a hook: after the piece under way, in order
        self.pending.emplace_back(utf8, self.current);
        return;
    }
    Deliver(utf8, nullptr);
    while (!self.pending.empty()) {
        auto [text, origin] = std::move(self.pending.front());
        self.pending.pop_front();
        Deliver(text, origin);
    }
}

} // namespace

int AddDebugHook(DebugHook hook) {
    Hooks& hooks = TheHooks();
    std::lock_guard<std::mutex> g(hooks.lock);
    int id = hooks.next++;
    hooks.byId[id] = std::make_shared<Hook>(Hook{std::move(hook)});
    return id;
}

void RemoveDebugHook(int id) {
    Hooks& hooks = TheHooks();
    std::unique_lock<std::mutex> g(hooks.lock);
    auto it = hooks.byId.find(id);
    if (it == hooks.byId.end())
        return;
    std::shared_ptr<Hook> hook = it->second;
    hooks.byId.erase(it);
    hook->removed = true;
    // Once this returns the hook is never called again, so what it captured may go; a hook that
    // removes itself is one of the calls under way.
    int own = t_delivery.current == hook.get() ? 1 : 0;
    hooks.callEnded.wait(g, [&] { return hook->running == own; });
}

void SetDebugToStderr(bool enabled) {
    g_toStderr = enabled;
}

void FlushDebugOutput(int maxMs) {
    DebugWriter::Get().Drain(maxMs);
}

} // namespace velmora

void OutputDebugString(const WCHAR* text) {
    if (text)
        velmora::Emit(velmora::Utf16ToUtf8(text));
}

void OutputDebugStringA(const char* text) {
    if (text)
        velmora::Emit(text);
}

void NKDbgPrintfW(const WCHAR* fmt, ...) {
    if (!fmt)
        return;
    va_list args;
    va_start(args, fmt);
    std::u16string s = velmora::FormatWide(fmt, args);
    va_end(args);
    velmora::Emit(velmora::Utf16ToUtf8(s));
}
