// The media info of a file: its streams read on a thread of its own once Open is called, served once
// WaitReady has seen them.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "csrmedia.h"
#include "HostFd.h"
#include "MediaDiscovery.h"

namespace velmora {

class MediaInfo final : public IMediaInfo, public IMediaStreamInfo {
public:
    MediaInfo() = default;

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT Open(const WCHAR* pszPath, DWORD flags) override;
    HRESULT WaitReady(DWORD timeoutMs, DWORD flags) override;
    HRESULT GetStream(DWORD kind, IMediaFields** ppFields) override;

    // How long the discoverer may take over a file.
    static constexpr unsigned kDiscoverMs = 10000;

private:
    enum class State { Idle, Reading, Ready, Failed };

    ~MediaInfo();
    void Discover(HostFd file);
    void LogTag(const MediaDiscovery::Fields& fields) const; // under m_lock

    std::atomic<ULONG> m_refs{1};
    std::mutex m_lock;
    std::condition_variable m_done;
    State m_state = State::Idle;
    MediaDiscovery::Streams m_streams;
    std::atomic<bool> m_abort{false}; // the info goes: a stalled read ends
    std::string m_path;               // for the log
    std::thread m_reader;
};

} // namespace velmora
