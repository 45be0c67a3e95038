// The media library 0x20001: the track list of every playable file of the chosen device (filled by its
// scanner thread), the folder list, search results and the set of files that failed to play; the
// controller walks through the files with it.
#pragma once

#include "base/WideString.h"
#include "gui/PanelGL.h"

class CPanelMediaLibrary : public CPanelGL {
public:
    // Nothing of its own to draw yet; each frame still moves its animations on.
    void Render() override {
        BeginRender();
        EndRender();
    }

    // The window that receives WM_MSG_MEDIA_BROWSING (the controller's video window).
    virtual void SetNotifyWindow(HWND) {}
    // MediaType: scans the device (8, 9, 14, 15; 20 the factory device); others list nothing.
    virtual void SelectMediaType(int) {}
    // 1 audio, 2 video, 4 both: rescans.
    virtual void SetMediaCategory(int) {}
    virtual void SetVideoAllowed(BOOL) {}
    virtual void SetSourceAvailable(int, DWORD_PTR) {}
    virtual void StopScan() {}
    virtual void ClearLists() {}
    virtual BOOL IsScanning() const { return FALSE; }
    // Each returns the selected file's full path (empty for none) and whether it may be played.
    virtual CWideString GetNextFile(BOOL*) { return CWideString(); }
    virtual CWideString GetPrevFile(BOOL*) { return CWideString(); }
    virtual CWideString GetRandomFile(BOOL*) { return CWideString(); }
    virtual CWideString GetFileAt(int, BOOL*) { return CWideString(); }
    // The track list's row of that path (-1 for none), and selecting a row of it.
    virtual int FindTrack(const WCHAR*) const { return -1; }
    virtual BOOL SelectTrack(int) { return FALSE; }
    // The selected row of the list being played and that list's file count, for the "3/12" counter.
    virtual int GetCurrentIndex() const { return 0; }
    virtual int GetFileCount() const { return 0; }
    virtual void SelectPlayingFile(const WCHAR*) {}
    virtual void SetLoadState(int) {}
    virtual void MarkFileInvalid(const WCHAR*) {}
    // Seek bar 0..512, ignored while dragged; the playing flag; the play controls.
    virtual void SetSeekValue(int) {}
    virtual void SetPlaying(BOOL) {}
    virtual void EnablePlayControls(BOOL) {}
};
