// The now-playing screen 0x20000: status line, track counter, title, artist and album, the album
// picture, times, seek bar, transport and play-mode buttons; in the video category the middle of the
// screen is the controller's video window. It keeps no playback state: its buttons send media commands
// and the controller calls its setters, on the GUI thread only.
#pragma once

#include "base/WideString.h"
#include "gui/PanelGL.h"

class CSmartBarMedia;

class CPanelMediaMain : public CPanelGL {
public:
    // Status line: 1 "No Supported File Found", 2 "Invalid Media file", 3 "Loading...".
    enum StatusState { STATUS_NO_FILE = 1, STATUS_INVALID = 2, STATUS_LOADING = 3, STATUS_READY = 4 };

    // Nothing of its own to draw yet; each frame still moves its animations on.
    void Render() override {
        BeginRender();
        EndRender();
    }

    void SetMediaSmartBar(CSmartBarMedia* pBar) { m_pSmartBarMedia = pBar; }
    virtual void SetStatusState(int) {}
    virtual void SetLoadingMode(BOOL) {}
    virtual void EnablePlayControls(BOOL) {}
    virtual void EnableLibraryButton(BOOL) {}
    virtual void SetPlayState(BOOL) {}
    // 0 normal, 1 repeat one, 2 shuffle.
    virtual void SetPlayMode(int) {}
    // Kept as a copy until ApplyAlbumPicture; null clears the picture.
    virtual void SetAlbumPicture(const BYTE*, DWORD) {}
    virtual void ApplyAlbumPicture() {}
    virtual void SetVideoMode(BOOL) {}
    virtual void SetFullScreen(BOOL) {}
    virtual void SetDrivingWarning(BOOL) {}
    virtual void SetLoadedMode(BOOL) {}
    virtual void SetElapsedTime(int) {}
    virtual void SetRemainingTime(int) {}
    virtual void SetTitle(const WCHAR*) {}
    virtual void SetArtist(const WCHAR*) {}
    virtual void SetAlbum(const WCHAR*) {}
    virtual void SetTrackText(const WCHAR*) {}
    // 0..512; ignored while the user drags the seek bar.
    virtual void SetSeekValue(int) {}
    virtual BOOL IsSeekDragging() const { return FALSE; }
    // The slide of the track lines to the next (TRUE) or previous file, and its way back.
    virtual void SlideTrack(BOOL) {}
    virtual void ResetSlide() {}
    virtual void StopPlayNextFFStatus() {}
    virtual void SetMediaType(int) {}

protected:
    CSmartBarMedia* m_pSmartBarMedia = nullptr;
};
