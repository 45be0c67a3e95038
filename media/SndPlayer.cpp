/*
 * Plays one file through an engine player that is created on the first play thread and kept for
 * later plays. Play starts a thread that either builds the player and opens the file or restarts
 * the existing player. Engine events come back through the hidden window to OnPlayerMsg, which
 * rewinds a repeating sound or stops. The playing flag and the player pointer are atomic because
 * the play thread shares them with the callers of Play and Stop.
 */
#include "SndPlayer.h"

namespace {

constexpr const WCHAR* kClassName = u"SNDPLAYER_WND_CLASS";
constexpr DWORD kExStyle = 0x04000000;

template <typename T> void ReleaseAndClear(T*& p) {
    if (p)
        p->Release();
    p = nullptr;
}

} // namespace

CSndPlayer::CSndPlayer(HINSTANCE hInstance, IMediaEngine* pEngine, const WCHAR* pszPath, BOOL bRepeat,
                       DWORD dwAudioSetting, DWORD dwVolume)
    : m_pEngine(pEngine), m_bRepeat(bRepeat), m_dwVolume(dwVolume), m_dwAudioSetting(dwAudioSetting),
      m_strPath(pszPath) {
    WNDCLASS wc = {};
    wc.lpfnWndProc = WndProc;
    wc.hInstance = hInstance;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    wc.lpszClassName = kClassName;
    RegisterClass(&wc); // fails harmlessly once the class exists
    m_hWnd = CreateWindowEx(kExStyle, kClassName, u"SNDPLAYER_WND", WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, hInstance, this);
    if (m_hWnd)
        ShowWindow(m_hWnd, SW_HIDE);
}

// The order matters. Clearing the flag keeps a set-up still under way from starting the sound, and
// the wait ends the thread's use of the pointers before they are released. Notification is
// switched off before the window it targets is destroyed.
CSndPlayer::~CSndPlayer() {
    m_bPlaying = 0;
    WaitPlayThread();
    IMediaPlayer* pPlayer = m_pPlayer.exchange(nullptr);
    if (m_pNotify)
        m_pNotify->SetNotifyWindow(nullptr, 0, 0);
    if (pPlayer)
        pPlayer->Pause();
    ReleaseAndClear(m_pNotify);
    ReleaseAndClear(m_pAudio);
    ReleaseAndClear(pPlayer);
    if (m_hWnd)
        DestroyWindow(m_hWnd);
}

void CSndPlayer::Play() {
    if (m_bPlaying)
        return;
    // Set before the thread exists, because the thread starts the sound only while this flag is 1.
    m_bPlaying = 1;
    // A thread of an earlier play may still be ending: one at a time on the player.
    WaitPlayThread();
    m_hPlayThread = CreateThread(nullptr, 0, playThreadPro, this, 0, nullptr);
}

void CSndPlayer::Stop() {
    if (!m_bPlaying)
        return;
    m_bPlaying = 0;
    // The player may still be null while the thread is creating it; the cleared flag is then what
    // keeps the sound from starting. Rewinding lets the next Play begin at the start of the file.
    if (IMediaPlayer* pPlayer = m_pPlayer) {
        pPlayer->SetPosition(0);
        pPlayer->Pause();
    }
}

void CSndPlayer::WaitPlayThread() {
    if (!m_hPlayThread)
        return;
    WaitForSingleObject(m_hPlayThread, INFINITE);
    CloseHandle(m_hPlayThread);
    m_hPlayThread = nullptr;
}

DWORD WINAPI CSndPlayer::playThreadPro(LPVOID lpParameter) {
    static_cast<CSndPlayer*>(lpParameter)->PlayThread();
    return 0;
}

void CSndPlayer::PlayThread() {
    NKDbgPrintfW(u"MSG:[CSndPlayer::playThreadPro]: ++\r\n");
    // An existing player is used again without opening the file a second time; only the volume is
    // set anew.
    if (IMediaPlayer* pPlayer = m_pPlayer) {
        if (m_bPlaying) {
            // A first run that failed before the audio interface leaves none.
            if (m_pAudio)
                m_pAudio->SetVolume(m_dwVolume);
            if (FAILED(pPlayer->Play()))
                return;
        }
    } else if (!SetUpPlayer()) {
        return;
    }
    NKDbgPrintfW(u"MSG:[CSndPlayer::playThreadPro]: --\r\n");
}

BOOL CSndPlayer::SetUpPlayer() {
    if (!m_pEngine)
        return 0;
    IMediaPlayer* pPlayer = nullptr;
    if (FAILED(m_pEngine->CreatePlayer(&pPlayer)))
        return 0;
    // Published before the remaining steps, so that Stop can reach the player during set-up and
    // the destructor releases it even if a later step fails.
    m_pPlayer = pPlayer;
    // The tests run from left to right, so m_pNotify is used only after the query has delivered
    // it. The audio interface below follows the same pattern.
    if (FAILED(pPlayer->QueryInterface(IID_IMediaEventNotify, reinterpret_cast<void**>(&m_pNotify))) ||
        FAILED(m_pNotify->SetNotifyWindow(m_hWnd, WM_MSG_MEDIA_ENGINE_EVENT, 0)))
        return 0;
    if (FAILED(pPlayer->QueryInterface(IID_IMediaAudio, reinterpret_cast<void**>(&m_pAudio))) ||
        FAILED(m_pAudio->SetAudioSetting(m_dwAudioSetting)) || FAILED(m_pAudio->SetVolume(m_dwVolume)))
        return 0;
    if (FAILED(pPlayer->Open(m_strPath.GetBuffer())))
        return 0;
    // Stop may have been called while the file was opening. The set-up then still succeeds, but
    // silently, and the player is ready for the next Play.
    if (m_bPlaying && FAILED(pPlayer->Play()))
        return 0;
    return 1;
}

void CSndPlayer::OnPlayerMsg(MediaEventRecord* pRecord) {
    if (!pRecord)
        return;
    if (pRecord->id == CM_EVENT_COMPLETE) {
        NKDbgPrintfW(u"MSG:[%s]: ----CM_EVENT_COMPLETE----\r\n", u"CSndPlayer::OnPlayerMsg");
        IMediaPlayer* pPlayer = m_pPlayer;
        // A repeating sound is only rewound and m_bPlaying stays 1; otherwise Stop clears the
        // flag, so that Play can start again.
        if (m_bRepeat && pPlayer)
            pPlayer->SetPosition(0);
        else
            Stop();
    } else if (pRecord->id == CM_EVENT_STATE_CHANGED) {
        NKDbgPrintfW(u"MSG:[%s]: ----CM_EVENT_STATE_CHANGED:%d----\r\n", u"CSndPlayer::OnPlayerMsg",
                     pRecord->value);
    }
    // The record goes back to the engine last, since its fields are read above. This happens for
    // event ids not handled here as well.
    if (m_pEngine)
        m_pEngine->ReleaseEvent(pRecord);
}

LRESULT CALLBACK CSndPlayer::WndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        auto* create = reinterpret_cast<CREATESTRUCT*>(lParam);
        SetWindowLongPtr(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        return 0;
    }
    case WM_PAINT:
        ValidateRect(hWnd, nullptr);
        return 0;
    case WM_MSG_MEDIA_ENGINE_EVENT:
        if (auto* player = reinterpret_cast<CSndPlayer*>(GetWindowLongPtr(hWnd, GWLP_USERDATA)))
            player->OnPlayerMsg(reinterpret_cast<MediaEventRecord*>(wParam));
        return 0;
    case WM_COMMAND:
    case WM_SETCURSOR:
        return 0;
    default:
        return DefWindowProc(hWnd, message, wParam, lParam);
    }
}
