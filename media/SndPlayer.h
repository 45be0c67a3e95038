// Plays one sound file on the platform media engine, optionally looping: the phone's ring tone.
// The engine's events reach the player through its hidden window "SNDPLAYER_WND".
#pragma once

#include <atomic>

#include "base/WideString.h"
#include "csrmedia.h"
#include "MediaMessages.h"
#include "windows.h"

class CSndPlayer {
public:
    // The engine is the caller's (it may be null: nothing sounds then). dwVolume: left in the low
    // 16 bits, right in the high 16 bits.
    CSndPlayer(HINSTANCE hInstance, IMediaEngine* pEngine, const WCHAR* pszPath, BOOL bRepeat,
               DWORD dwAudioSetting, DWORD dwVolume);
    // Stops, waits for the play thread and releases the engine's objects.
    ~CSndPlayer();
    CSndPlayer(const CSndPlayer&) = delete;
    CSndPlayer& operator=(const CSndPlayer&) = delete;

    void Play();
    void Stop();
    void OnPlayerMsg(MediaEventRecord* pRecord);

    BOOL IsPlaying() const { return m_bPlaying; }
    HWND GetWindow() const { return m_hWnd; }
    const CWideString& GetPath() const { return m_strPath; }

private:
    static LRESULT CALLBACK WndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    static DWORD WINAPI playThreadPro(LPVOID lpParameter);
    void PlayThread();
    // The player's objects and the file, once; false at the first failing step.
    BOOL SetUpPlayer();
    void WaitPlayThread();

    HWND m_hWnd = nullptr;
    IMediaEngine* m_pEngine;
    std::atomic<IMediaPlayer*> m_pPlayer{nullptr};
    IMediaEventNotify* m_pNotify = nullptr;
    IMediaAudio* m_pAudio = nullptr;
    std::atomic<BOOL> m_bPlaying{0};
    BOOL m_bRepeat;
    DWORD m_dwVolume;
    DWORD m_dwAudioSetting;
    CWideString m_strPath;
    HANDLE m_hPlayThread = nullptr;
};
