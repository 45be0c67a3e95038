// A player of the media engine over one playbin, with its event notices and audio controls.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "csrmedia.h"
#include "PlaybinPipeline.h"

namespace velmora {

class MediaEngine;

class MediaPlayer final : public IMediaPlayer,
                          public IMediaEventNotify,
                          public IMediaAudio,
                          public IMediaVideo,
                          public IMediaStreamSelect {
public:
    // Holds a reference to the engine, whose records carry its events.
    explicit MediaPlayer(MediaEngine* engine);
    bool Valid() const { return m_pipeline->Valid(); }

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT Open(const WCHAR* pszPath) override;
    HRESULT Close() override;
    HRESULT Play() override;
    HRESULT Pause() override;
    HRESULT GetDuration(LONG* pMs) override;
    HRESULT GetPosition(LONG* pMs) override;
    HRESULT SetPosition(LONG ms) override;

    HRESULT SetNotifyWindow(HWND hWnd, UINT message, LPARAM lParam) override;

    HRESULT SetAudioSetting(DWORD setting) override;
    HRESULT SetVolume(DWORD volume) override;

    HRESULT SetVideoWindow(HWND hWnd) override;
    HRESULT GetVideoWindow(HWND* phWnd) override;
    HRESULT Show(DWORD show) override;
    HRESULT IsShown(DWORD* pShow) override;
    HRESULT Repaint() override;

    HRESULT GetStreamCount(DWORD kind, DWORD* pCount) override;
    HRESULT GetSelected(DWORD kind, DWORD* pIndex) override;
    HRESULT GetStreamLanguage(DWORD kind, DWORD index, WCHAR* pszLanguage, DWORD cchLanguage) override;
    HRESULT SelectStream(DWORD kind, DWORD index) override;

    // The louder channel of a SetVolume value, as playbin's 0..1.
    static double PlaybinVolume(DWORD volume);

private:
    ~MediaPlayer();
    // On the pipeline's bus thread.
    void OnEvent(DWORD id, DWORD value);
    // A line of "media log" for this player: the call and its result.
    HRESULT Logged(const std::string& call, HRESULT hr) const;
    // The line of "media status".
    std::string Status();

    std::atomic<ULONG> m_refs{1};
    MediaEngine* m_engine;
    std::mutex m_notifyLock;
    HWND m_hNotify = nullptr;
    UINT m_notifyMessage = 0;
    LPARAM m_notifyParam = 0;
    // Callers on several threads take turns at the pipeline.
    std::mutex m_lock;
    DWORD m_audioSetting = 0;
    DWORD m_volume = 0xFFFFFFFF;
    std::string m_file; // the unit path open, as UTF-8
    int m_monitorId = 0;
    std::unique_ptr<PlaybinPipeline> m_pipeline;
};

} // namespace velmora
