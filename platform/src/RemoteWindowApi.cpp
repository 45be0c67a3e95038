// Finding windows by class and title, here and in the other processes of the root, and telling
// where the message being handled comes from.
#include "MessageSender.h"
#include "RemoteMessagePolicy.h"
#include "RemoteWindowClient.h"
#include "RemoteWindowServer.h"
#include "velmora/RemoteWindows.h"
#include "WindowFinder.h"
#include "WindowSystem.h"

using velmora::RemoteWindowClient;
using velmora::WindowFinder;
using velmora::WindowSystem;

HWND FindWindow(LPCWSTR lpClassName, LPCWSTR lpWindowName) {
    return FindWindowEx(nullptr, nullptr, lpClassName, lpWindowName);
}

// A parent owned by another process sends the whole search there. In all other cases this
// process's windows come first, so a local match wins over one in a peer.
HWND FindWindowEx(HWND hwndParent, HWND hwndChildAfter, LPCWSTR lpszClass, LPCWSTR lpszWindow) {
    if (RemoteWindowClient::IsRemote(hwndParent))
        return RemoteWindowClient::Find(hwndParent, hwndChildAfter, lpszClass, lpszWindow);
    HWND found = WindowFinder::Find(hwndParent, hwndChildAfter, lpszClass, lpszWindow);
    // Only a search from the very start of the top-level windows goes on to the peers; one that
    // has a parent or resumes after a window ends here.
    if (!found && !hwndParent && !hwndChildAfter)
        found = RemoteWindowClient::Find(nullptr, nullptr, lpszClass, lpszWindow);
    return found;
}

DWORD InSendMessageEx(LPVOID) {
    WindowSystem& ws = WindowSystem::Get();
    std::lock_guard<std::mutex> g(ws.Lock());
    auto queue = ws.QueueOf(GetCurrentThreadId());
    auto sm = queue ? queue->CurrentSent() : nullptr;
    if (!sm)
        return ISMEX_NOSEND;
    // A sent message without a sender is a notification, as nobody waits for its result.
    // ISMEX_REPLIED is added once the message is marked done, even though its handler is still
    // running.
    DWORD flags = sm->sender ? ISMEX_SEND : ISMEX_NOTIFY;
    return sm->done ? flags | ISMEX_REPLIED : flags;
}

namespace velmora {

bool IsMessageFromOtherProcess() {
    // The inner block confines the window system's lock to reading the sender's thread id, so
    // IsRemoteSender runs without it. A notification has no sender and answers false.
    DWORD sender = 0;
    {
        WindowSystem& ws = WindowSystem::Get();
        std::lock_guard<std::mutex> g(ws.Lock());
        auto queue = ws.QueueOf(GetCurrentThreadId());
        auto sm = queue ? queue->CurrentSent() : nullptr;
        if (!sm || !sm->sender)
            return false;
        sender = sm->sender->ThreadId();
    }
    return RemoteWindowServer::IsRemoteSender(sender);
}

DWORD MessageSenderProcess() {
    DWORD sender = 0;
    {
        WindowSystem& ws = WindowSystem::Get();
        std::lock_guard<std::mutex> g(ws.Lock());
        auto queue = ws.QueueOf(GetCurrentThreadId());
        auto sm = queue ? queue->CurrentSent() : nullptr;
        // Outside a sent message the process recorded for the dispatched message counts. A zero
        // from either source is answered with this process's own id.
        sender = sm ? sm->senderProcess : MessageSender::Dispatched();
    }
    return sender ? sender : GetCurrentProcessId();
}

void AcceptFromOtherProcesses(HWND hwnd, UINT msg) {
    RemoteMessagePolicy::Allow(hwnd, msg);
}

} // namespace velmora
