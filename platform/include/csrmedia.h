// The platform's media engine: players that decode and render a file, with their event notices and
// audio controls. Every operation answers an HRESULT; negative is failure.
#pragma once

#include "objbase.h"
#include "wintypes.h"

// The record a notify message's wParam points to; hand it back to the engine once handled.
struct MediaEventRecord {
    DWORD id;
    DWORD value;
};

// Event ids of a record.
#define CM_EVENT_COMPLETE 1 // the end of the stream
#define CM_EVENT_ERROR 2    // decoding or output failed; the player stops
#define CM_EVENT_STATE_CHANGED 7

// States of CM_EVENT_STATE_CHANGED.
#define CM_STATE_NOT_PLAYING 3
#define CM_STATE_PLAYING 4

// -1 from GetDuration and GetPosition: no value (nothing open, or not known yet).
#define CM_NO_TIME (-1)

inline constexpr IID IID_IMediaPlayer = {
    0x6B1E44C0, 0x3F52, 0x4C1D, {0x9A, 0x47, 0x2E, 0x81, 0x5D, 0x0C, 0x73, 0xB9}};
inline constexpr IID IID_IMediaEventNotify = {
    0x2D10E7F9, 0xBAE3, 0x429F, {0x88, 0xDA, 0xF2, 0x36, 0xB8, 0xDA, 0x14, 0xF4}};
inline constexpr IID IID_IMediaAudio = {
    0xA099A86D, 0x77E9, 0x4DB2, {0x94, 0x73, 0x97, 0x65, 0xA5, 0x50, 0x15, 0xE3}};

struct IMediaPlayer : IUnknown {
    // A unit path; the file is loaded and paused at its start when this returns.
    virtual HRESULT Open(const WCHAR* pszPath) = 0;
    // Back to nothing open.
    virtual HRESULT Close() = 0;
    virtual HRESULT Play() = 0;
    virtual HRESULT Pause() = 0;
    virtual HRESULT GetDuration(LONG* pMs) = 0;
    virtual HRESULT GetPosition(LONG* pMs) = 0;
    virtual HRESULT SetPosition(LONG ms) = 0;

protected:
    ~IMediaPlayer() = default;
};

struct IMediaEventNotify : IUnknown {
    // Events go to hWnd as message (wParam: a MediaEventRecord*, lParam: lParam); no window stops them.
    virtual HRESULT SetNotifyWindow(HWND hWnd, UINT message, LPARAM lParam) = 0;

protected:
    ~IMediaEventNotify() = default;
};

struct IMediaAudio : IUnknown {
    // Which audio path the player sounds on; the shell's players pass 1 (the main audio).
    virtual HRESULT SetAudioSetting(DWORD setting) = 0;
    // Left channel in the low 16 bits, right in the high 16 bits, each 0..0xFFFF.
    virtual HRESULT SetVolume(DWORD volume) = 0;

protected:
    ~IMediaAudio() = default;
};

struct IMediaEngine : IUnknown {
    // Frees a record that came with a notify message.
    virtual HRESULT ReleaseEvent(MediaEventRecord* pRecord) = 0;
    virtual HRESULT CreatePlayer(IMediaPlayer** ppPlayer) = 0;
    // The file information comes with the media library.
    virtual HRESULT CreateMediaInfo(IUnknown** ppInfo) = 0;

protected:
    ~IMediaEngine() = default;
};

// The engine, one reference for the caller. Where the sound goes: VELMORA_AUDIO_SINK (see README).
HRESULT CSRCreateMedia(IMediaEngine** ppEngine);
