/*
 * Releases each interface still held and nulls its pointer, so a second Release, or the destructor
 * after one, finds nothing left.
 */
#include "MediaPlayerObjects.h"

namespace {

template <typename T> void Drop(T*& p) {
    if (p) {
        p->Release();
        p = nullptr;
    }
}

} // namespace

CMediaPlayerObjects::~CMediaPlayerObjects() {
    Release();
}

void CMediaPlayerObjects::Release() {
    Drop(pStreamInfo);
    Drop(pInfo);
    Drop(pSelect);
    Drop(pAudio);
    Drop(pVideo);
    Drop(pNotify);
    Drop(pPlayer);
    audioStreams = subtitleStreams = 0;
}
