// Opening and playing one file. OpenFile (GUI thread) starts an open thread that waits a second for a
// cancelling request, then builds the engine's objects for the file, reads its streams and tags and
// opens it. The thread never touches the controller's state or its screens: each change goes to the
// GUI thread as a posted step, in order, and is dropped when a later open superseded this one.
#include <cstring>
#include <string>
#include <vector>

#include "base/AppConfig.h"
#include "base/ShellFlags.h"
#include "base/TextEncoding.h"
#include "home/SmartBarMedia.h"
#include "home/SmartBarVolume.h"
#include "Id3v1Trailer.h"
#include "MediaText.h"
#include "PanelMediaLibrary.h"
#include "PanelMediaMain.h"
#include "PanelMediaWrapper.h"
#include "shell/FilePathText.h"
#include "shell/PageRequests.h"
#include "shell/ResString.h"
#include "shell/ShellCommands.h"
#include "shell/UIWndProcMessages.h"
#include "shell/WinMain.h"

namespace {

constexpr int kOpenThreadPriority = 250;
constexpr DWORD kOpenDelayMs = 1000;
constexpr DWORD kWatchdogMs = 15000;
constexpr DWORD kEngineWaitMs = 30000;
constexpr DWORD kInfoWaitMs = 10000;
// The longest the GUI thread blocks for a cancelled open. After that it goes on, and PostStep's
// serial test deals with steps that come late.
constexpr DWORD kCancelWaitMs = 5000;
constexpr int kMaxVideoLines = 1080;
constexpr UINT kEngineEventMessage = 0x891F;
constexpr LPARAM kUnduck = 0x00010064;

// A null path counts as a missing file.
BOOL FileExists(const WCHAR* path) {
    WIN32_FIND_DATA data{};
    HANDLE hFind = path ? FindFirstFile(path, &data) : INVALID_HANDLE_VALUE;
    if (hFind == INVALID_HANDLE_VALUE)
        return FALSE;
    FindClose(hFind);
    return TRUE;
}

// "Unknown" and a kind's text joined by a space.
CWideString UnknownText(int idKind) {
    CWideString text(MediaText(32));
    text.Append(u" ");
    text.Append(MediaText(idKind));
    return text;
}

// The file's name without folder and extension, else "Unknown Tracks".
CWideString TitleOfFile(const WCHAR* path) {
    WCHAR title[MAX_PATH] = {};
    if (path && GetFileTitle(path, title, MAX_PATH) && title[0])
        return CWideString(title);
    return UnknownText(111);
}

const char* StreamName(DWORD kind) {
    static const char* const kNames[] = {"File", "Audio", "Video", "Tag"};
    return kind < 4 ? kNames[kind] : "?";
}

// A field's value as the engine gives it: size first, then the bytes.
BOOL ReadField(IMediaFields* fields, const WCHAR* name, DWORD* pType, std::vector<BYTE>* value) {
    // The first call, with no buffer, only asks for the size; a field of size 0 counts as absent.
    // The value is cut to the size the second call reports, and *pType is written only on success.
    DWORD type = 0, size = 0;
    if (FAILED(fields->GetFieldByName(name, &type, nullptr, &size)) || size == 0)
        return FALSE;
    value->assign(size, 0);
    if (FAILED(fields->GetFieldByName(name, &type, value->data(), &size)))
        return FALSE;
    value->resize(size);
    *pType = type;
    return TRUE;
}

BOOL ReadText(IMediaFields* fields, const WCHAR* name, CWideString* out) {
    std::vector<BYTE> value;
    DWORD type = 0;
    // Two bytes are the least that can hold one UTF-16 unit.
    if (!ReadField(fields, name, &type, &value) || type != MEDIA_FIELD_TEXT || value.size() < 2)
        return FALSE;
    // An odd last byte is dropped, and the text ends at its first null: ten bytes holding "Song"
    // and a terminator give five units, cut to four. A value without a terminator also works,
    // because the string adds its own.
    std::u16string text(value.size() / 2, u'\0');
    std::memcpy(text.data(), value.data(), text.size() * 2);
    text.resize(std::char_traits<char16_t>::length(text.c_str()));
    if (text.empty())
        return FALSE;
    *out = text.c_str();
    return TRUE;
}

// Each field in turn: a text field says a decoder takes the stream.
BOOL IsDecoderSupport(DWORD kind, IMediaFields* fields) {
    // Returns at the first text field, so later fields are not even logged. The count stays 0 if
    // the engine gives none, and the stream is then taken as unsupported.
    DWORD count = 0;
    fields->GetFieldCount(&count);
    NKDbgPrintfW(u"MSG:[%S]: >>>>>%S: %u fields\r\n", "IsDecoderSupport", StreamName(kind), count);
    for (DWORD i = 0; i < count; ++i) {
        WCHAR name[256] = {};
        DWORD cchName = 256, type = 0, size = 0;
        if (FAILED(fields->GetFieldByIndex(i, name, &cchName, &type, nullptr, &size)))
            continue;
        // The two spare zero bytes end the text for the log line when the engine's value has no
        // terminator.
        std::vector<BYTE> value(size + 2, 0);
        // The name's length is passed by address and may have been changed by the first call, so
        // it is set back to the full buffer.
        cchName = 256;
        if (FAILED(fields->GetFieldByIndex(i, name, &cchName, &type, value.data(), &size)))
            continue;
        if (type == MEDIA_FIELD_TEXT) {
            NKDbgPrintfW(u"MSG:[%S]: >>>>>%s = %s\r\n", "IsDecoderSupport", name,
                         reinterpret_cast<const WCHAR*>(value.data()));
            return TRUE;
        }
        if (type == MEDIA_FIELD_BYTES)
            NKDbgPrintfW(u"MSG:[%S]: >>>>>%s = <binary>%u bytes data\r\n", "IsDecoderSupport", name, size);
    }
    return FALSE;
}

// A 32-bit "width" or "height" field; -1 without one.
int Dimension(IMediaFields* fields, const WCHAR* name) {
    std::vector<BYTE> value;
    DWORD type = 0;
    // CheckStreams relies on the -1: a height that is missing or too short to read fails its test
    // for a positive number.
    if (!ReadField(fields, name, &type, &value) || value.size() < 4)
        return -1;
    int v = 0;
    std::memcpy(&v, value.data(), 4);
    return v;
}

} // namespace

// May be called from the open and watchdog threads. The message carries a heap function that its
// receiver frees. The tests on serial and cancellation are made when the step runs, not when it is
// posted, so an open superseded in between changes nothing. Only the serial is captured, so the
// step does not depend on the ticket's lifetime.
void CPanelMediaWrapper::PostStep(CMediaOpenRunner::Ticket& ticket, BOOL bFinal, std::function<void()> step) {
    unsigned long long serial = ticket.Serial();
    auto* posted = new std::function<void()>([this, serial, bFinal, step = std::move(step)] {
        if (!m_pOpen || m_pOpen->Serial() != serial || (!bFinal && m_pOpen->IsAborted()))
            return;
        step();
    });
    // A step that could not be posted has no receiver to free it, so it is deleted here and its
    // change is lost.
    if (!m_hVideoWnd ||
        !PostMessage(m_hVideoWnd, WM_MSG_MEDIA_OPEN_STEP, 0, reinterpret_cast<LPARAM>(posted)))
        delete posted;
}

// Takes only step messages out of the queue, oldest first, and leaves the window's other messages
// waiting. Must run on the GUI thread, since the steps change the controller's state and screens.
void CPanelMediaWrapper::RunPostedSteps() {
    MSG msg;
    while (m_hVideoWnd &&
           PeekMessage(&msg, m_hVideoWnd, WM_MSG_MEDIA_OPEN_STEP, WM_MSG_MEDIA_OPEN_STEP, PM_REMOVE)) {
        std::unique_ptr<std::function<void()>> step(reinterpret_cast<std::function<void()>*>(msg.lParam));
        (*step)();
    }
}

// Cancels the open in progress; with bWait, waits for its thread and takes what it posted.
void CPanelMediaWrapper::CancelOpen(BOOL bWait) {
    if (!m_pOpen)
        return;
    // The local reference keeps the ticket alive: FinishOpen, run by RunPostedSteps, resets
    // m_pOpen.
    std::shared_ptr<CMediaOpenRunner::Ticket> open = m_pOpen;
    CMediaOpenRunner::Cancel(*open);
    // The thread posts its last step before it ends, so after a successful wait all of them are in
    // the queue. Without the wait, m_pOpen stays set until FinishOpen arrives as a normal message.
    if (bWait && CMediaOpenRunner::WaitDone(*open, kCancelWaitMs))
        RunPostedSteps();
}

// Replaces whatever is loaded or being opened, then returns while the new open's thread works. A
// null or empty path leads to AutoPlayDevice. Call it on the GUI thread only; it can block for up
// to kCancelWaitMs when another open is running.
void CPanelMediaWrapper::OpenFile(const WCHAR* pszPath, int positionMs) {
    // The path may be the controller's own file to open, which is stored anew below.
    CWideString held(pszPath);
    const WCHAR* path = held.GetBuffer();
    if (m_pOpen) {
        // A superseded open does nothing more: its later steps find another open current.
        std::shared_ptr<CMediaOpenRunner::Ticket> old = m_pOpen;
        CMediaOpenRunner::Cancel(*old);
        // The old open's FinishOpen is dropped with its other steps, so m_bOpeningFile and the
        // auto start setting are restored by the new open's FinishOpen.
        CMediaOpenRunner::WaitDone(*old, kCancelWaitMs);
    }
    if (m_bHasMediaStream) {
        ShowVideoWindow(0);
        StopPositionTimer();
        if (m_pPlayer && m_bPlaying)
            m_pPlayer->Pause();
        m_bHasMediaStream = m_bPlaying = m_bResumePending = m_bEndReached = 0;
        SetAvailable(1);
    }
    // The file before goes here, on the GUI thread that uses it, not on the open thread.
    ReleasePlayer();
    // OnPlayerEvent sends the counterpart, kUnduck, once the player reports playing. Neither
    // message goes out during a phone call.
    if (!m_bSpeechRecognition && !m_bPhoneCall && g_hUIWnd)
        PostMessage(g_hUIWnd, WM_MSG_MUTE, 0x1100002B, 2000);
    if (m_pPanelMain) {
        m_pPanelMain->SetStatusState(CPanelMediaMain::STATUS_LOADING);
        m_pPanelMain->SetSeekValue(0);
        m_pPanelMain->SetElapsedTime(0);
        m_pPanelMain->SetRemainingTime(0);
        m_pPanelMain->SetTitle(MediaText(111));
        m_pPanelMain->SetArtist(MediaText(107));
        m_pPanelMain->SetAlbum(MediaText(106));
        m_pPanelMain->ResetSlide();
    }
    if (m_pPanelLibrary) {
        m_pPanelLibrary->SetSeekValue(0);
        m_pPanelLibrary->SetLoadState(CPanelMediaMain::STATUS_LOADING);
        if (path && path[0])
            m_pPanelLibrary->SelectPlayingFile(path);
    }
    // Set before the thread starts, because the select commands, the play key and the failure
    // timer all test this flag to keep off a running open.
    m_bOpeningFile = 1;
    m_bPlayStarted = m_bLoadReady = m_bPauseRequest = 0;
    m_strFileToOpen = path;
    m_iOpenPositionMs = positionMs;

    // The thread works on this copy, so a change of category, language or video setting during the
    // open does not reach it. Without a configuration the defaults of OpenRequest stand.
    OpenRequest request;
    request.path = path;
    request.positionMs = positionMs;
    request.category = m_idCategory;
    request.bGstHeld = m_bGstHeld;
    request.bVideoEnabled = m_bVideoEnabled;
    if (AppConfigData* data = Config()) {
        request.bCyrillic = IsRussianLanguage(data->idLanguage);
        request.iStoredType = data->iMediaType;
        request.bActiveFactory = data->bActiveFactory;
    }
    request.bFactoryTest = m_iFactoryCode == 1 && m_iFactoryValue == 2;
    CWideString shown = path;
    // The first function is the body of the open thread. The second reports an open that takes
    // longer than kWatchdogMs; it goes through PostStep because it does not run on the GUI thread.
    m_pOpen = m_runner.Start(
        [this, request](CMediaOpenRunner::Ticket& t) { OpenFileThreadPro(t, request); }, kOpenThreadPriority,
        kWatchdogMs,
        [this, shown](CMediaOpenRunner::Ticket& t) {
            NKDbgPrintfW(u"MSG:[CPanelMediaWrapper::OpenFileMonitorThreadPro] open file failed!\r\n");
            if (!t.IsAborted())
                PostStep(t, FALSE, [this, shown] { OnOpenWatchdog(shown); });
        });
}

// Only tells the user; the open is not cancelled and may still succeed. If it ended first,
// FinishOpen has cleared m_pOpen and PostStep drops this step.
void CPanelMediaWrapper::OnOpenWatchdog(const CWideString& path) {
    m_bOpenFailedMessage = 1;
    ShowMessageBox(g_hUIWnd, 0, nullptr, nullptr, -1, path.GetBuffer(), MediaText(343), 1, 1, 0xFFFFFFFF);
}

// Each path through here posts its outcome first and FinishOpen last. The order matters:
// FinishOpen clears m_pOpen, after which any further step of this open would be dropped.
void CPanelMediaWrapper::OpenFileThreadPro(CMediaOpenRunner::Ticket& ticket, const OpenRequest& request) {
    NKDbgPrintfW(u"MSG:[%s]: Stop AA auto launch\r\n", u"CPanelMediaWrapper::OpenFileThreadPro");
    SetAndroidAutoAutoStart(0);
    SetProjectionAutoSwitch(0);
    if (g_hUIWnd)
        PostMessage(g_hUIWnd, WM_MSG_ANDROID_AUTO_AUTOSTART, 0, 0);
    BOOL bRun = FALSE;
    // Quick presses of the next key cost little: each new open cancels the one before, usually
    // still in this wait, before any engine object is built.
    if (!ticket.WaitCancel(kOpenDelayMs)) {
        // A busy renderer gets one more second, once. The result of the wait can be ignored, as
        // the cancellation is tested again just below.
        if (IsRenderBusy())
            ticket.WaitCancel(kOpenDelayMs);
        // The power state is read from the atomic copy, since this is not the GUI thread.
        bRun = m_iPowerLive == 1 && !ticket.IsAborted();
    }
    if (bRun)
        PlayFilePro(ticket, request);
    else
        PostStep(ticket, TRUE, [this] { OnPlayerLoadFileAbort(); });
    PostStep(ticket, TRUE, [this] { FinishOpen(); });
}

// The end of the current open, on the GUI thread.
void CPanelMediaWrapper::FinishOpen() {
    // From here on commands see no open in progress, and any step still in the queue for this one
    // is dropped.
    m_pOpen.reset();
    m_bOpeningFile = 0;
    m_bOpenFailedMessage = 0;
    NKDbgPrintfW(u"MSG:[%s]: Restore AA auto launch setting\r\n", u"CPanelMediaWrapper::OpenFileThreadPro");
    AppConfigData* data = Config();
    // Without a configuration the auto start is switched back on.
    BOOL bAuto = data ? data->bAAPAutoLaunch : 1;
    SetAndroidAutoAutoStart(bAuto);
    SetProjectionAutoSwitch(1);
    if (g_hUIWnd)
        PostMessage(g_hUIWnd, WM_MSG_ANDROID_AUTO_AUTOSTART, static_cast<WPARAM>(bAuto), 0);
}

// Runs on the open thread. The engine's calls block, so cancellation is noticed only between them,
// hence the test after each long one. Each way out leaves one outcome for the GUI thread: loaded,
// failed, abandoned, no file, or what AutoPlayDevice makes of it.
void CPanelMediaWrapper::PlayFilePro(CMediaOpenRunner::Ticket& ticket, const OpenRequest& request) {
    const WCHAR* path = request.path.GetBuffer();
    CWideString failed = request.path;
    // A failure marks the file invalid and later moves on to the next; an abandoned open only
    // resets the player. Both are final steps, and the path is copied because they run after this
    // function has returned.
    auto fail = [&] { PostStep(ticket, TRUE, [this, failed] { OnOpenFailed(failed); }); };
    auto abandon = [&] { PostStep(ticket, TRUE, [this] { OnPlayerLoadFileAbort(); }); };

    IMediaEngine* pEngine = m_pEngine;
    if (!pEngine) {
        // At start-up a file can be asked for before the engine exists. The pointer is read again
        // after the wait, and still being null counts as a failure.
        ticket.WaitFor(m_hEngineCreated, kEngineWaitMs);
        pEngine = m_pEngine;
    }
    if (ticket.IsAborted())
        return abandon();
    if (!pEngine)
        return fail();
    if (!path || !path[0]) {
        AutoPlayDevice(ticket, request);
        return;
    }
    if (!FileExists(path)) {
        // Kind 1 shows the state for no file instead of marking a file invalid, and no next track
        // is tried.
        PostStep(ticket, TRUE, [this] { PlayFailed(nullptr, 1); });
        return;
    }
    if (ticket.WaitCancel(100))
        return abandon();
    // Tests what the GUI thread held when the open started. The file itself is not at fault, so
    // the open is abandoned and the file is not marked invalid.
    if (request.category == 2 && !request.bGstHeld) {
        NKDbgPrintfW(u"------CPanelMediaWrapper:: gst is taken by other app, abort playing\r\n");
        return abandon();
    }
    // Goes by the selected category, as the file's streams are not known yet.
    PostStep(ticket, FALSE, [this, video = request.category == 2] { HideBarsForOpen(video); });
    if (ticket.IsAborted())
        return abandon();

    // The objects are this thread's until the loaded step hands them over; released here otherwise.
    auto objects = std::make_shared<CMediaPlayerObjects>();
    if (!CreateObjects(pEngine, objects.get(), path))
        return fail();
    if (ticket.IsAborted())
        return abandon();
    // The streams are examined through the info object first, so a file that CheckStreams rejects
    // never reaches the player's own Open.
    if (FAILED(objects->pInfo->Open(path, 1)) || FAILED(objects->pInfo->WaitReady(kInfoWaitMs, 0)))
        return fail();
    if (ticket.IsAborted())
        return abandon();
    BOOL bHasVideo = FALSE;
    if (!CheckStreams(objects.get(), &bHasVideo))
        return fail();
    // For a video no tags are read, and ShowTags falls back to the file's name.
    TrackTags tags = bHasVideo ? TrackTags{} : ReadTags(objects.get(), request);
    PostStep(ticket, FALSE,
             [this, tags, bHasVideo, shown = request.path] { ShowTags(tags, bHasVideo, shown); });

    objects->pAudio->SetAudioSetting(1);
    if (ticket.WaitCancel(100))
        return abandon();
    if (FAILED(objects->pPlayer->Open(path)))
        return fail();
    if (bHasVideo) {
        if (ticket.WaitCancel(1000))
            return abandon();
        objects->pSelect->GetStreamCount(MEDIA_SELECT_AUDIO, &objects->audioStreams);
        // With several audio streams the first is chosen explicitly.
        if (objects->audioStreams > 1)
            objects->pSelect->SelectStream(MEDIA_SELECT_AUDIO, 0);
        objects->pSelect->GetStreamCount(MEDIA_SELECT_SUBTITLE, &objects->subtitleStreams);
    }
    // The step holds a reference to the objects, so they outlive this thread's own. It is final
    // even though it reports success: if the open was cancelled meanwhile, OnFileLoaded still has
    // to run to turn it into an abort.
    PostStep(ticket, TRUE, [this, objects, shown = request.path, position = request.positionMs, bHasVideo] {
        OnFileLoaded(objects, shown, position, bHasVideo);
    });
}

// Fills the caller's objects one by one. On a failure those already made stay in there, and go
// with the caller's reference.
BOOL CPanelMediaWrapper::CreateObjects(IMediaEngine* pEngine, CMediaPlayerObjects* objects,
                                       const WCHAR* path) {
    if (FAILED(pEngine->CreatePlayer(&objects->pPlayer)) || !objects->pPlayer)
        return FALSE;
    IMediaPlayer* player = objects->pPlayer;
    // Events stay switched off during the open; OnFileLoaded directs them to the video window once
    // m_pPlayer is set.
    if (FAILED(player->QueryInterface(IID_IMediaEventNotify, reinterpret_cast<void**>(&objects->pNotify))) ||
        FAILED(objects->pNotify->SetNotifyWindow(nullptr, 0, 0)))
        return FALSE;
    // The video interface is demanded for a sound file too, because the streams are not known at
    // this point.
    if (FAILED(player->QueryInterface(IID_IMediaVideo, reinterpret_cast<void**>(&objects->pVideo))) ||
        FAILED(objects->pVideo->SetVideoWindow(m_hVideoWnd)) || FAILED(objects->pVideo->Show(1)))
        return FALSE;
    if (FAILED(player->QueryInterface(IID_IMediaAudio, reinterpret_cast<void**>(&objects->pAudio))) ||
        FAILED(objects->pAudio->SetAudioSetting(1)))
        return FALSE;
    if (FAILED(player->QueryInterface(IID_IMediaStreamSelect, reinterpret_cast<void**>(&objects->pSelect))))
        return FALSE;
    if (FAILED(pEngine->CreateMediaInfo(&objects->pInfo)) || !objects->pInfo)
        return FALSE;
    if (FAILED(objects->pInfo->QueryInterface(IID_IMediaStreamInfo,
                                              reinterpret_cast<void**>(&objects->pStreamInfo))))
        return FALSE;
    // Looked up a second time, as the drive can be pulled out while the objects are made.
    return FileExists(path);
}

// A video needs a decoder (which gives it its size) and at most 1080 lines; else there must be sound.
BOOL CPanelMediaWrapper::CheckStreams(CMediaPlayerObjects* objects, BOOL* pHasVideo) {
    IMediaFields* streams[3] = {};
    // A stream that cannot be had is stored as null, which the tests and the release loop below
    // depend on.
    for (DWORD kind = 0; kind < 3; ++kind)
        if (FAILED(objects->pStreamInfo->GetStream(kind, &streams[kind])))
            streams[kind] = nullptr;
    BOOL bOk = TRUE;
    *pHasVideo = streams[MEDIA_STREAM_VIDEO] != nullptr;
    if (*pHasVideo) {
        // A video stream without a decoder rejects the whole file; its sound is not played alone.
        if (!IsDecoderSupport(MEDIA_STREAM_VIDEO, streams[MEDIA_STREAM_VIDEO])) {
            NKDbgPrintfW(u"ERR:[%s]: =>Not Support File\r\n", u"CPanelMediaWrapper::PlayFilePro");
            bOk = FALSE;
        } else {
            // No size: nothing installed decodes it.
            int height = Dimension(streams[MEDIA_STREAM_VIDEO], u"height");
            // 1080 lines pass and 1088 are refused, as is the -1 of a missing height.
            bOk = height > 0 && height <= kMaxVideoLines;
        }
    } else {
        bOk = streams[MEDIA_STREAM_AUDIO] != nullptr;
    }
    for (IMediaFields* fields : streams)
        if (fields)
            fields->Release();
    return bOk;
}

// The engine's tag fields come first; the ID3v1 trailer at the end of the file fills only what
// they left open. A flag stays 0 where neither has the text, and ShowTags then puts in a
// substitute.
CPanelMediaWrapper::TrackTags CPanelMediaWrapper::ReadTags(CMediaPlayerObjects* objects,
                                                           const OpenRequest& request) {
    TrackTags tags;
    IMediaFields* tag = nullptr;
    if (SUCCEEDED(objects->pStreamInfo->GetStream(MEDIA_STREAM_TAG, &tag)) && tag) {
        NKDbgPrintfW(u"----GetMetaData CM_META_DATA_TAG SUCCEED\r\n");
        tags.bTitle = ReadText(tag, u"title", &tags.title);
        tags.bArtist = ReadText(tag, u"artist", &tags.artist);
        tags.bAlbum = ReadText(tag, u"album", &tags.album);
        std::vector<BYTE> picture;
        DWORD type = 0;
        // The preview is used only when there is no full image. Pictures come from the engine's
        // tag alone.
        if (ReadField(tag, u"image", &type, &picture) || ReadField(tag, u"preview-image", &type, &picture))
            tags.picture = std::make_shared<std::vector<BYTE>>(std::move(picture));
        tag->Release();
        // With all three texts found, the file is not read a second time for its trailer.
        if (tags.bTitle && tags.bArtist && tags.bAlbum)
            return tags;
    }
    CId3v1Trailer trailer;
    if (!trailer.ReadFrom(request.path.GetBuffer())) {
        NKDbgPrintfW(u"----GetMetaData ID3v2 FAILED!, try to get ID3v1 FAILED\r\n");
        return tags;
    }
    NKDbgPrintfW(u"----GetMetaData ID3v2 FAILED, try to get ID3v1 SUCCEED\r\n");
    WCHAR text[CId3v1Trailer::kFieldSize + 1];
    // Leaves a text already found untouched. All three calls share one buffer, whose contents are
    // copied out before the next call.
    auto fill = [&](BOOL* pFound, CWideString* out,
                    int (CId3v1Trailer::*field)(WCHAR*, unsigned, BOOL) const) {
        if (*pFound || !(trailer.*field)(text, CId3v1Trailer::kFieldSize + 1, request.bCyrillic))
            return;
        *out = text;
        *pFound = TRUE;
    };
    fill(&tags.bTitle, &tags.title, &CId3v1Trailer::Title);
    fill(&tags.bArtist, &tags.artist, &CId3v1Trailer::Artist);
    fill(&tags.bAlbum, &tags.album, &CId3v1Trailer::Album);
    return tags;
}

void CPanelMediaWrapper::ShowTags(const TrackTags& tags, BOOL bVideo, const CWideString& path) {
    // The members keep null where a tag is missing, so a substitute shown on the screen is never
    // stored as a real tag.
    m_strTagTitle = tags.bTitle ? tags.title.GetBuffer() : nullptr;
    m_strTagArtist = tags.bArtist ? tags.artist.GetBuffer() : nullptr;
    m_strTagAlbum = tags.bAlbum ? tags.album.GetBuffer() : nullptr;
    if (!m_pPanelMain)
        return;
    // The text made by TitleOfFile is a temporary that lives until the end of this statement.
    // Keeping its buffer in a local pointer for a later call would leave that pointer dangling.
    m_pPanelMain->SetTitle(tags.bTitle ? tags.title.GetBuffer() : TitleOfFile(path.GetBuffer()).GetBuffer());
    if (bVideo)
        return;
    m_pPanelMain->SetArtist(tags.bArtist ? tags.artist.GetBuffer() : UnknownText(107).GetBuffer());
    m_pPanelMain->SetAlbum(tags.bAlbum ? tags.album.GetBuffer() : UnknownText(106).GetBuffer());
    // Without a picture the panel is told so explicitly, or it would keep that of the file before.
    if (tags.picture)
        m_pPanelMain->SetAlbumPicture(tags.picture->data(), static_cast<DWORD>(tags.picture->size()));
    else
        m_pPanelMain->SetAlbumPicture(nullptr, 0);
}

void CPanelMediaWrapper::HideBarsForOpen(BOOL bVideo) {
    // With m_bPlayStarted cleared, the toggle command is refused until the new file plays.
    m_bPlayStarted = m_bLoadReady = 0;
    // Lifted again by the first playing event, or by the steps for a failed or abandoned open.
    SetCanShowSmartBar(0);
    if (m_pSmartBarVolume) {
        // While a mute is active the volume bar stays on the screen, but it is disabled all the
        // same.
        if (!IsMuteActive() && m_pSmartBarVolume->IsShown())
            m_pSmartBarVolume->Show(0, 5000);
        m_pSmartBarVolume->SetEnable(0);
    }
    if (bVideo && m_pSmartBarMedia) {
        if (m_pSmartBarMedia->IsShown())
            m_pSmartBarMedia->Show(0, 5000);
        m_pSmartBarMedia->SetEnable(0);
    }
}

// Takes over the opened player on the GUI thread and starts it. The sound stays at 0 here:
// OnPlayerEvent raises it at the first playing state, or OnPlayerLoadFileReady after the seek to a
// resume position.
void CPanelMediaWrapper::OnFileLoaded(std::shared_ptr<CMediaPlayerObjects> objects, const CWideString& path,
                                      int positionMs, BOOL bHasVideo) {
    // The open may have been cancelled after its thread posted this step. The objects are then not
    // taken over and go with the step.
    if (m_pOpen && m_pOpen->IsAborted()) {
        OnPlayerLoadFileAbort();
        return;
    }
    m_pObjects = std::move(objects);
    m_pPlayer = m_pObjects->pPlayer;
    SetVolume(0);
    m_strCurrentFile = path;
    m_bAudioOnly = !bHasVideo;
    if (m_pPanelMain) {
        m_pPanelMain->SetVideoMode(bHasVideo);
        m_pPanelMain->SetLoadedMode(1);
    }
    UpdateTrackCounter();
    // Position 0 means a start from the beginning, with no seek.
    m_bResumePending = positionMs != 0;
    m_iResumePositionMs = positionMs;
    m_dwLastCommandTick = m_dwStartTick;
    SetAvailable(0);
    // Armed once per file. The complete event and the position tick can both see the end, and
    // whichever comes first clears it.
    m_bEndArmed = 1;
    m_watch.Reset();
    // Events may come from here on, so everything they touch has been set above.
    if (FAILED(m_pObjects->pNotify->SetNotifyWindow(m_hVideoWnd, kEngineEventMessage, 0))) {
        OnOpenFailed(path);
        return;
    }
    if (GetPowerState() == 1 && !m_bManualMute) {
        if (m_bPhoneCall) {
            // During a call the file is loaded but not played. No playing event will come, so the
            // load-ready timer that OnPlayerEvent would start is started here.
            m_bPlayStarted = 1;
            // In speech recognition, by contrast, the file is loaded and neither played nor marked
            // as started.
            SetTimer(m_hVideoWnd, TIMER_LOAD_READY, 100, nullptr);
        } else if (!m_bSpeechRecognition) {
            if (FAILED(m_pPlayer->Play())) {
                OnOpenFailed(path);
                return;
            }
            if (!m_bPositionTimer)
                StartPositionTimer();
        }
    } else {
        NKDbgPrintfW(u"ERR:PlayFilePro: m_bManualMute[%d] !!!!!!!!!!!!!!!!!!\r\n", m_bManualMute);
    }
    m_dwStartTick = GetTickCount();
    // Set last: the failure returns above leave it at 0, as ReleasePlayer put it.
    m_bHasMediaStream = 1;
}

void CPanelMediaWrapper::OnOpenFailed(const CWideString& path) {
    m_strCurrentFile = path;
    // Kind 2 marks the file invalid and starts the timer that goes on to the next one.
    PlayFailed(path.GetBuffer(), 2);
    ReleasePlayer();
    SetCanShowSmartBar(1);
}

// Unlike OnOpenFailed, this shows no error and starts no timer, so a cancelled open does not skip
// to another file.
void CPanelMediaWrapper::OnPlayerLoadFileAbort() {
    EnablePlayUI(1, "CPanelMediaWrapper::OnPlayerLoadFileAbort");
    Stop();
    ReleasePlayer();
    SetCanShowSmartBar(1);
}

// Can be called repeatedly: with nothing loaded it only resets the flags, the timer and the
// availability. Must run on the GUI thread, which uses m_pPlayer without a lock.
void CPanelMediaWrapper::ReleasePlayer() {
    StopPositionTimer();
    if (m_pPlayer && m_bPlaying)
        m_pPlayer->Pause();
    m_bHasMediaStream = m_bPlaying = m_bResumePending = m_bEndReached = 0;
    SetAvailable(1);
    if (m_pObjects) {
        // Events are switched off before the interfaces go, so that none is sent for a player
        // already released.
        if (m_pObjects->pNotify)
            m_pObjects->pNotify->SetNotifyWindow(nullptr, 0, 0);
        // Released explicitly, since the loaded step can still hold a reference when OnFileLoaded
        // fails; dropping ours would not free the interfaces then.
        m_pObjects->Release();
        m_pObjects.reset();
    }
    // This pointer is borrowed from m_pObjects and would dangle without the reset.
    m_pPlayer = nullptr;
}

// Kind 1 means no file and kind 2 a file that cannot be played. Any other kind only clears the
// position and picture and enables the controls, leaving the player as it is.
void CPanelMediaWrapper::PlayFailed(const WCHAR* path, int kind) {
    if (m_pPanelMain) {
        m_pPanelMain->SetSeekValue(0);
        m_pPanelMain->SetElapsedTime(0);
        m_pPanelMain->SetRemainingTime(0);
        m_pPanelMain->SetAlbumPicture(nullptr, 0);
    }
    if (m_pPanelLibrary)
        m_pPanelLibrary->SetSeekValue(0);
    EnablePlayUI(1, "CPanelMediaWrapper::PlayFailed");
    m_iLastFailureKind = kind;
    if (kind != 1 && kind != 2)
        return;
    // The failed file's objects are released, not kept; the now-playing lines are set after the stop,
    // which would put the texts of no file back.
    ReleasePlayer();
    Stop();
    if (kind == 2) {
        if (m_pPanelMain) {
            m_pPanelMain->SetStatusState(CPanelMediaMain::STATUS_INVALID);
            if (path && path[0])
                m_pPanelMain->SetTitle(TitleOfFile(path).GetBuffer());
        }
        if (m_pPanelLibrary) {
            m_pPanelLibrary->SetLoadState(CPanelMediaMain::STATUS_INVALID);
            if (path && path[0])
                m_pPanelLibrary->MarkFileInvalid(path);
        }
        // The invalid state stays visible for five seconds before OnPlayFailedTimer acts; for a
        // missing file it is one second.
        SetTimer(m_hVideoWnd, TIMER_PLAY_FAILED, 5000, nullptr);
        return;
    }
    if (m_pPanelMain) {
        m_pPanelMain->SetStatusState(CPanelMediaMain::STATUS_NO_FILE);
        m_pPanelMain->SetTitle(MediaText(111));
        m_pPanelMain->SetArtist(MediaText(107));
        m_pPanelMain->SetAlbum(MediaText(106));
    }
    if (m_pPanelLibrary)
        m_pPanelLibrary->SetLoadState(CPanelMediaMain::STATUS_NO_FILE);
    SetTimer(m_hVideoWnd, TIMER_PLAY_FAILED, 1000, nullptr);
}

// The record belongs to the engine and has to go back to it, also when no player is left to use
// it. An early return added below the null test would leak it.
void CPanelMediaWrapper::OnPlayerEvent(MediaEventRecord* pRecord) {
    if (!pRecord)
        return;
    if (m_pPlayer) {
        if (pRecord->id == CM_EVENT_COMPLETE) {
            // The end of the stream is the end of the track, whatever the last tick saw.
            if (m_bEndArmed) {
                m_bEndArmed = 0;
                m_bEndReached = 1;
                StopPositionTimer();
            }
            // SetTimer with the same window and id restarts a running timer, so an end already
            // seen by OnPositionTick does not lead to a second one.
            SetTimer(m_hVideoWnd, TIMER_TRACK_END, 1000, nullptr);
        } else if (pRecord->id == CM_EVENT_STATE_CHANGED) {
            DWORD value = pRecord->value;
            // Other states are only remembered in m_dwEngineState.
            if (value == CM_STATE_PLAYING || value == CM_STATE_NOT_PLAYING) {
                BOOL bPlaying = value == CM_STATE_PLAYING;
                if (!CanShowSmartBar())
                    SetCanShowSmartBar(bPlaying);
                m_bPlaying = bPlaying;
                if (m_pPanelMain)
                    m_pPanelMain->SetPlayState(bPlaying);
                if (m_pPanelLibrary)
                    m_pPanelLibrary->SetPlaying(bPlaying);
                if (bPlaying) {
                    // Only the first playing state of a file starts the load-ready timer; resuming
                    // after a pause does not.
                    if (!m_bPlayStarted) {
                        m_bPlayStarted = 1;
                        SetTimer(m_hVideoWnd, TIMER_LOAD_READY, 100, nullptr);
                    }
                    // With a resume position pending the sound stays down, or the beginning of the
                    // file would be heard before the seek.
                    if (!m_bResumePending && !m_bPauseRequest) {
                        if (!m_bPhoneCall && g_hUIWnd)
                            PostMessage(g_hUIWnd, WM_MSG_MUTE, 0x1100002B, kUnduck);
                        SetVolume(0xFFFF);
                    }
                }
            }
            m_dwEngineState = value;
        }
    }
    if (IMediaEngine* pEngine = m_pEngine)
        pEngine->ReleaseEvent(pRecord);
}

void CPanelMediaWrapper::OnPlayerLoadFileReady() {
    if (m_pPanelMain)
        m_pPanelMain->SetStatusState(CPanelMediaMain::STATUS_READY);
    if (m_pPanelLibrary)
        m_pPanelLibrary->SetLoadState(CPanelMediaMain::STATUS_READY);
    if (m_bResumePending) {
        // Cleared before the seek, so the seek is made once and a playing event after it raises
        // the volume itself.
        m_bResumePending = 0;
        if (m_pPlayer) {
            m_pPlayer->SetPosition(m_iResumePositionMs);
            // The first playing state kept the sound down for the seek: it comes up now.
            if (m_bPlaying && !m_bPauseRequest)
                SetVolume(0xFFFF);
        }
    }
    m_bLoadReady = 1;
    // The picture was handed to the panel by ShowTags and is applied only now.
    if (m_pPanelMain)
        m_pPanelMain->ApplyAlbumPicture();
    EnablePlayUI(1, "CPanelMediaWrapper::OnPlayerLoadFileReady");
}

void CPanelMediaWrapper::OnPositionTick() {
    if (!m_pPlayer)
        return;
    LONG duration = -1, position = -1;
    m_pPlayer->GetDuration(&duration);
    m_pPlayer->GetPosition(&position);
    if (m_bPlaying) {
        // An unknown length or position ends the tick before the watch sees it, so it counts
        // neither as an end nor as a stall.
        if (duration == -1 || position == -1)
            return;
        m_iDurationSec = duration / 1000;
        // The length must exceed one second, which also keeps the divisor below from being 0.
        if (position <= duration && duration > 1000) {
            // Whole seconds scaled to 512 steps: position 90500 of 180000 gives 512 * 90 / 180 =
            // 256.
            long long value = 512LL * (position / 1000) / (duration / 1000);
            ShowSeekValue(static_cast<int>(value));
            int elapsed = position / 1000;
            if (m_pPanelMain) {
                m_pPanelMain->SetElapsedTime(elapsed);
                m_pPanelMain->SetRemainingTime((duration - position) / 1000);
            }
            SaveResumePosition(elapsed);
            // Counted from 1 for display; 0 stands for no library panel.
            DWORD track = m_pPanelLibrary ? static_cast<DWORD>(m_pPanelLibrary->GetCurrentIndex() + 1) : 0;
            DWORD count = m_pPanelLibrary ? static_cast<DWORD>(m_pPanelLibrary->GetFileCount()) : 0;
            // Both numbers are packed with the high byte below the low one: track 5 of 300 gives
            // 0x2C010500.
            WPARAM wInfo = ((track >> 8) & 0xFF) | (track & 0xFF) << 8 | ((count >> 8) & 0xFF) << 16 |
                           (count & 0xFF) << 24;
            DWORD kind = m_bAudioOnly ? 17 : 32;
            // The kind is in the low byte, the seconds start at bit 16 and the minutes at bit 24:
            // a sound file at 125000 ms gives 0x02050011.
            LPARAM lInfo = static_cast<LPARAM>(kind | (static_cast<DWORD>(elapsed % 60) << 16) |
                                               (static_cast<DWORD>(position / 60000) << 24));
            if (g_hUIWnd)
                PostMessage(g_hUIWnd, WM_MSG_MEDIA_INFO, wInfo, lInfo);
        }
    }
    switch (m_watch.OnTick(m_bPlaying, m_bPlayStarted, duration, position)) {
    case CMediaPositionWatch::ENDED:
        // Nothing is left to do if the complete event has already ended the track.
        if (m_bEndArmed) {
            m_bEndArmed = 0;
            StopPositionTimer();
            m_bEndReached = 1;
            SetTimer(m_hVideoWnd, TIMER_TRACK_END, 1000, nullptr);
        }
        break;
    case CMediaPositionWatch::STALLED:
        // A player that stalls is treated like a file that cannot be played: it is marked invalid,
        // and the failure timer moves on.
        if (m_bEndArmed) {
            m_bEndArmed = 0;
            m_bEndReached = 1;
            StopPositionTimer();
            // Copied because PlayFailed still needs the path after its stop and release.
            CWideString file = m_strCurrentFile;
            PlayFailed(file.GetBuffer(), 2);
        }
        break;
    default:
        break;
    }
}

void CPanelMediaWrapper::OnPlayFailedTimer() {
    // Something new may have begun while the error was shown; the timer then must not stop it.
    if (m_bOpeningFile || ScanRunning() || m_bDeferredOpen || m_bHasMediaStream)
        return;
    Stop();
    // Only an unplayable file leads on to the next track, and only while media is still the source
    // and the power state is 1. After kind 1 there is nothing to go on to.
    if (MediaIsSource() && m_iLastFailureKind == 2 && GetPowerState() == 1)
        PlayNext(0);
}

void CPanelMediaWrapper::OnTrackEndTimer() {
    // A pause request or a change of source in the second since the end keeps the next track from
    // starting.
    if (!m_bEndReached || m_bPauseRequest || !MediaIsSource())
        return;
    if (m_bRepeatOne) {
        // Repeat one opens the same file again from position 0, through a copy, because the open
        // stores the current path anew.
        CWideString file = m_strCurrentFile;
        PreparePlayFile(file.GetBuffer(), 0);
    } else {
        PlayNext(0);
    }
}
