// The engine's objects of one file: the player with its interfaces and the media information read
// before the player opens it. Whoever holds them releases them; the open thread until it hands them
// to the GUI thread.
#pragma once

#include "csrmedia.h"

class CMediaPlayerObjects {
public:
    CMediaPlayerObjects() = default;
    // Releases what is still held.
    ~CMediaPlayerObjects();
    CMediaPlayerObjects(const CMediaPlayerObjects&) = delete;
    CMediaPlayerObjects& operator=(const CMediaPlayerObjects&) = delete;

    // In the order they go: stream info, media info, stream select, audio, video, notify, player.
    void Release();

    IMediaPlayer* pPlayer = nullptr;
    IMediaEventNotify* pNotify = nullptr;
    IMediaVideo* pVideo = nullptr;
    IMediaAudio* pAudio = nullptr;
    IMediaStreamSelect* pSelect = nullptr;
    IMediaInfo* pInfo = nullptr;
    IMediaStreamInfo* pStreamInfo = nullptr;
    DWORD audioStreams = 0;
    DWORD subtitleStreams = 0;
};
