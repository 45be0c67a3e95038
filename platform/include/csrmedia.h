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
inline constexpr IID IID_IMediaVideo = {
    0xE4FFD26E, 0xE0A4, 0x4F2F, {0x8B, 0x9B, 0x61, 0x31, 0xCD, 0x70, 0x83, 0x5A}};
inline constexpr IID IID_IMediaStreamSelect = {
    0x082C5C4C, 0x237B, 0x4DD2, {0xBC, 0x7C, 0x44, 0x8A, 0x6A, 0x49, 0x3D, 0x90}};
inline constexpr IID IID_IMediaInfo = {
    0x5C0E8D21, 0x6A3F, 0x4B7E, {0x9D, 0x12, 0x3E, 0x44, 0xA1, 0x07, 0xC6, 0x58}};
inline constexpr IID IID_IMediaStreamInfo = {
    0x10185792, 0xE872, 0x4666, {0x9E, 0xA0, 0x66, 0xFF, 0x53, 0xBE, 0x2B, 0x1F}};
inline constexpr IID IID_IMediaFields = {
    0x7F3B9A10, 0x1C2D, 0x4E5F, {0x80, 0x91, 0xA2, 0xB3, 0xC4, 0xD5, 0xE6, 0xF7}};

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

struct IMediaVideo : IUnknown {
    // The window whose rectangle the picture fills (fitted, its aspect kept; the rest in the colour key
    // HKEY_CURRENT_USER "SOFTWARE\\Gstreamer" VideoColorKey). None: the picture is not shown.
    virtual HRESULT SetVideoWindow(HWND hWnd) = 0;
    virtual HRESULT GetVideoWindow(HWND* phWnd) = 0;
    // 1 shows the picture over the screen (while the window is visible), 0 hides it.
    virtual HRESULT Show(DWORD show) = 0;
    virtual HRESULT IsShown(DWORD* pShow) = 0;
    // The window moved or changed its size: the picture follows.
    virtual HRESULT Repaint() = 0;

protected:
    ~IMediaVideo() = default;
};

// Kinds of IMediaStreamSelect.
#define MEDIA_SELECT_AUDIO 0
#define MEDIA_SELECT_SUBTITLE 1 // chosen, not drawn

struct IMediaStreamSelect : IUnknown {
    // The open file's streams of a kind.
    virtual HRESULT GetStreamCount(DWORD kind, DWORD* pCount) = 0;
    // The stream of a kind being played; -1 (as a DWORD) for none.
    virtual HRESULT GetSelected(DWORD kind, DWORD* pIndex) = 0;
    virtual HRESULT GetStreamLanguage(DWORD kind, DWORD index, WCHAR* pszLanguage, DWORD cchLanguage) = 0;
    virtual HRESULT SelectStream(DWORD kind, DWORD index) = 0;

protected:
    ~IMediaStreamSelect() = default;
};

// Types of a field's value.
#define MEDIA_FIELD_DWORD 3 // a 32-bit number
#define MEDIA_FIELD_TEXT 4  // a wide string with its terminator
#define MEDIA_FIELD_BYTES 5

// Streams of IMediaStreamInfo::GetStream.
#define MEDIA_STREAM_FILE 0  // "duration" (ms), "seekable"
#define MEDIA_STREAM_AUDIO 1 // "channels", "rate", "codec"
#define MEDIA_STREAM_VIDEO 2 // "width", "height" (only when a decoder is installed), "codec"
#define MEDIA_STREAM_TAG 3   // "title", "artist", "album", "genre"; "image" or "preview-image"

struct IMediaFields : IUnknown {
    virtual HRESULT GetFieldCount(DWORD* pCount) = 0;
    // Without a value buffer *pcbValue gets the size; with a short one the call fails with that size.
    // pszName takes *pcchName characters (with the terminator) and gets the name's length.
    virtual HRESULT GetFieldByIndex(DWORD index, WCHAR* pszName, DWORD* pcchName, DWORD* pType, BYTE* pValue,
                                    DWORD* pcbValue) = 0;
    virtual HRESULT GetFieldByName(const WCHAR* pszName, DWORD* pType, BYTE* pValue, DWORD* pcbValue) = 0;

protected:
    ~IMediaFields() = default;
};

struct IMediaInfo : IUnknown {
    // Starts reading what the file holds (flags: 1 with its tag).
    virtual HRESULT Open(const WCHAR* pszPath, DWORD flags) = 0;
    // S_OK once the streams are known; failure when the file holds nothing playable or the time ran out.
    virtual HRESULT WaitReady(DWORD timeoutMs, DWORD flags) = 0;

protected:
    ~IMediaInfo() = default;
};

struct IMediaStreamInfo : IUnknown {
    // Fails when the file has no stream of that kind.
    virtual HRESULT GetStream(DWORD kind, IMediaFields** ppFields) = 0;

protected:
    ~IMediaStreamInfo() = default;
};

struct IMediaEngine : IUnknown {
    // Frees a record that came with a notify message.
    virtual HRESULT ReleaseEvent(MediaEventRecord* pRecord) = 0;
    virtual HRESULT CreatePlayer(IMediaPlayer** ppPlayer) = 0;
    // What a file holds, before a player opens it; IMediaStreamInfo is queried from it.
    virtual HRESULT CreateMediaInfo(IMediaInfo** ppInfo) = 0;

protected:
    ~IMediaEngine() = default;
};

// The engine, one reference for the caller. Where the sound goes: VELMORA_AUDIO_SINK (see README).
HRESULT CSRCreateMedia(IMediaEngine** ppEngine);
