// The media engine object: makes players and owns every event record it has sent until the receiver
// hands it back (what is still out when the engine goes is freed with it).
#pragma once

#include <memory>
#include <mutex>
#include <unordered_map>

#include "ComObject.h"
#include "csrmedia.h"

namespace velmora {

class MediaEngine final : public ComObject<IMediaEngine> {
public:
    MediaEngine() = default;

    HRESULT ReleaseEvent(MediaEventRecord* pRecord) override;
    HRESULT CreatePlayer(IMediaPlayer** ppPlayer) override;
    HRESULT CreateMediaInfo(IMediaInfo** ppInfo) override;

    // Posts a new record {id, value} to hWnd as message; false (and the record freed) when the
    // window did not take it.
    bool PostEvent(HWND hWnd, UINT message, LPARAM lParam, DWORD id, DWORD value);
    size_t EventsOut() const;

private:
    ~MediaEngine() override = default;

    mutable std::mutex m_lock;
    std::unordered_map<MediaEventRecord*, std::unique_ptr<MediaEventRecord>> m_events;
};

} // namespace velmora
