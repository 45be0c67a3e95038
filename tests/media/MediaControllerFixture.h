// The media controller on the test thread's own UI window and the manual clock, with a fake engine
// that records each call (and fails or hangs a step on demand), fake screens derived from the real
// ones that record what they were told, and every message sent or posted to the UI window recorded.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/AppConfig.h"
#include "fixtures/ShellTestRoot.h"
#include "gui/TexManagerGL.h"
#include "media/PanelMediaDevice.h"
#include "media/PanelMediaLibrary.h"
#include "media/PanelMediaMain.h"
#include "media/PanelMediaWrapper.h"
#include "shell/PanelRequests.h"
#include "shell/SwitchPageRequest.h"
#include "shell/UIWndProcMessages.h"
#include "shell/WinMain.h"
#include "velmora/Clock.h"
#include "WaitEngine.h"
#include "windows.h"
#include "winstring.h"

namespace media_test {

// A null text becomes an empty one, so the fakes can record what they are given without a check.
inline std::string Narrow(const WCHAR* text) {
    return text ? velmora::Utf16ToUtf8(text) : std::string();
}

// What a file holds, as the fake media info reports it.
struct FakeFile {
    // These defaults also describe a path that was never added, since FileOf returns a fresh
    // FakeFile for it: two minutes of audio without video or tags.
    LONG durationMs = 120000;
    BOOL bAudio = TRUE;
    int videoHeight = 0; // 0: no video stream; -1: a video stream without size
    std::map<std::u16string, std::u16string> tags;
    // The tags are reported only when this is set; a filled map alone leaves the file without a
    // tag stream.
    BOOL bTagStream = FALSE;
};

// The calls in the order they came. The lock is needed because the controller's threads add to the
// list while the test reads it.
class Calls {
public:
    void Add(const std::string& call) {
        std::lock_guard<std::mutex> g(m_lock);
        m_calls.push_back(call);
    }
    std::vector<std::string> Take() {
        std::lock_guard<std::mutex> g(m_lock);
        // Hands the list over and leaves an empty one under the same lock, so that a call coming
        // in at that moment is in this list or in the next, never lost.
        return std::exchange(m_calls, {});
    }
    std::vector<std::string> All() {
        std::lock_guard<std::mutex> g(m_lock);
        return m_calls;
    }
    int Count(const std::string& prefix) {
        std::lock_guard<std::mutex> g(m_lock);
        // rfind at position 0 matches at the start only: "Open" counts "Open \USB Disk\t1.mp3" but
        // not "info Open \USB Disk\t1.mp3".
        return static_cast<int>(std::count_if(m_calls.begin(), m_calls.end(),
                                              [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    }

private:
    std::mutex m_lock;
    std::vector<std::string> m_calls;
};

class FakeEngine;

// Counted like a COM object: it starts with the one reference its receiver owns, and the private
// destructor leaves Release as the only way to end it.
class FakeFields final : public IMediaFields {
public:
    struct Field {
        std::u16string name;
        DWORD type;
        std::vector<BYTE> value;
    };
    explicit FakeFields(std::vector<Field> fields) : m_fields(std::move(fields)) {}
    // The comma form used throughout the fakes: the output is set first, then the value after the
    // comma is returned.
    HRESULT QueryInterface(REFIID, void** ppv) override { return *ppv = nullptr, E_NOINTERFACE; }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override {
        // Kept in a local because the member is gone after the delete.
        ULONG left = --m_refs;
        if (!left)
            delete this;
        return left;
    }
    HRESULT GetFieldCount(DWORD* count) override {
        return *count = static_cast<DWORD>(m_fields.size()), S_OK;
    }
    HRESULT GetFieldByIndex(DWORD index, WCHAR* name, DWORD* cchName, DWORD* type, BYTE* value,
                            DWORD* cbValue) override {
        if (index >= m_fields.size())
            return E_INVALIDARG;
        const Field& f = m_fields[index];
        // The name is copied only into a buffer with room for its terminator: "duration" has 8
        // characters and needs 9. With a smaller one the name and its count stay untouched, and
        // the value is still given.
        if (name && cchName && *cchName > f.name.size()) {
            // Two bytes for each WCHAR, with the terminator; the count handed back leaves the
            // terminator out.
            std::memcpy(name, f.name.c_str(), (f.name.size() + 1) * 2);
            *cchName = static_cast<DWORD>(f.name.size());
        }
        return Give(f, type, value, cbValue);
    }
    HRESULT GetFieldByName(const WCHAR* name, DWORD* type, BYTE* value, DWORD* cbValue) override {
        for (const Field& f : m_fields)
            if (f.name == name)
                return Give(f, type, value, cbValue);
        return E_FAIL;
    }
    static Field Text(const std::u16string& name, const std::u16string& text) {
        // The value includes a terminating zero character: "H.264" makes 12 bytes, of which the
        // last two stay 0.
        std::vector<BYTE> bytes((text.size() + 1) * 2, 0);
        std::memcpy(bytes.data(), text.c_str(), text.size() * 2);
        return Field{name, MEDIA_FIELD_TEXT, bytes};
    }
    static Field Number(const std::u16string& name, DWORD v) {
        std::vector<BYTE> bytes(4);
        std::memcpy(bytes.data(), &v, 4);
        return Field{name, MEDIA_FIELD_DWORD, bytes};
    }

private:
    ~FakeFields() = default;
    // A value is fetched in two calls: a null buffer asks for the size, a second call with a
    // buffer gets the bytes. cbValue must point to a number in both, as it is used without a
    // check.
    static HRESULT Give(const Field& f, DWORD* type, BYTE* value, DWORD* cbValue) {
        if (type)
            *type = f.type;
        if (!value) {
            *cbValue = static_cast<DWORD>(f.value.size());
            return S_OK;
        }
        // A buffer too small fails without a partial copy, and cbValue keeps what the caller put
        // there.
        if (*cbValue < f.value.size())
            return E_FAIL;
        std::memcpy(value, f.value.data(), f.value.size());
        *cbValue = static_cast<DWORD>(f.value.size());
        return S_OK;
    }
    std::atomic<ULONG> m_refs{1};
    std::vector<Field> m_fields;
};

// Both the player's interfaces and the media info's; each counts itself among the engine's live objects.
class FakeObject : public IMediaPlayer,
                   public IMediaEventNotify,
                   public IMediaVideo,
                   public IMediaAudio,
                   public IMediaStreamSelect,
                   public IMediaInfo,
                   public IMediaStreamInfo {
public:
    // bInfo fixes the object's role for its life: QueryInterface gives the player's other
    // interfaces when it is FALSE and the stream information when it is TRUE.
    FakeObject(FakeEngine* engine, BOOL bInfo);
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    // One count for all the interfaces, so a reference taken through one of them can be released
    // through another.
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override;

    // The player.
    HRESULT Open(const WCHAR* path) override;
    HRESULT Close() override { return S_OK; }
    HRESULT Play() override;
    HRESULT Pause() override;
    HRESULT GetDuration(LONG* ms) override;
    HRESULT GetPosition(LONG* ms) override;
    HRESULT SetPosition(LONG ms) override;
    HRESULT SetNotifyWindow(HWND hWnd, UINT message, LPARAM lParam) override;
    HRESULT SetVideoWindow(HWND) override;
    HRESULT GetVideoWindow(HWND* h) override { return *h = nullptr, S_OK; }
    HRESULT Show(DWORD) override;
    HRESULT IsShown(DWORD* s) override { return *s = 1, S_OK; }
    HRESULT Repaint() override { return S_OK; }
    HRESULT SetAudioSetting(DWORD) override { return S_OK; }
    HRESULT SetVolume(DWORD volume) override;
    HRESULT GetStreamCount(DWORD kind, DWORD* count) override;
    HRESULT GetSelected(DWORD, DWORD* index) override { return *index = 0, S_OK; }
    HRESULT GetStreamLanguage(DWORD, DWORD, WCHAR*, DWORD) override { return E_NOTIMPL; }
    HRESULT SelectStream(DWORD kind, DWORD index) override;
    // The media info.
    HRESULT Open(const WCHAR* path, DWORD flags) override;
    HRESULT WaitReady(DWORD timeoutMs, DWORD flags) override;
    HRESULT GetStream(DWORD kind, IMediaFields** fields) override;

    // Null until SetNotifyWindow gives a window, and no event is posted while it is null. Atomic
    // because Send may read it while another thread sets it.
    std::atomic<HWND> m_hNotify{nullptr};
    std::u16string m_path;

private:
    virtual ~FakeObject() = default;
    FakeEngine* m_engine;
    BOOL m_bInfo;
    std::atomic<ULONG> m_refs{1};
};

// Stands in for the engine: it makes the players and media infos, and holds what they share, such
// as the files, the position, the step to fail or hang and the record of calls. A test sets these
// and reads them back while the controller works on its own threads.
class FakeEngine final : public IMediaEngine {
public:
    HRESULT QueryInterface(REFIID, void** ppv) override { return *ppv = nullptr, E_NOINTERFACE; }
    ULONG AddRef() override { return ++m_refs; }
    // Never deletes, unlike the objects it makes: the engine is a member of the test fixture and
    // ends with it.
    ULONG Release() override { return --m_refs; }
    // A record is made with new for each posted event, and its receiver gives it back here; the
    // post itself does not free it.
    HRESULT ReleaseEvent(MediaEventRecord* record) override {
        delete record;
        return S_OK;
    }
    HRESULT CreatePlayer(IMediaPlayer** player) override {
        calls.Add("CreatePlayer");
        if (Fails("create"))
            return *player = nullptr, E_FAIL;
        auto* object = new FakeObject(this, FALSE);
        {
            // The newest player becomes the one Send addresses. This is a plain pointer without a
            // reference, which the player's own Release takes back; a media info never gets here.
            std::lock_guard<std::mutex> g(lock);
            current = object;
        }
        *player = object;
        return S_OK;
    }
    HRESULT CreateMediaInfo(IMediaInfo** info) override {
        calls.Add("CreateMediaInfo");
        *info = new FakeObject(this, TRUE);
        return S_OK;
    }

    // An engine event to the window the current player was told.
    void Send(DWORD id, DWORD value) {
        // The window is read under the lock, where the player cannot be deleted, and the event is
        // posted after it. Without a player or a window no record is made, so none is left over.
        HWND hWnd = nullptr;
        {
            std::lock_guard<std::mutex> g(lock);
            hWnd = current ? current->m_hNotify.load() : nullptr;
        }
        if (hWnd)
            PostMessage(hWnd, WM_MSG_MEDIA_ENGINE_EVENT,
                        reinterpret_cast<WPARAM>(new MediaEventRecord{id, value}), 0);
    }
    // One step can be set to fail at a time. The names asked for here are "create", "open", "play"
    // and "info".
    BOOL Fails(const std::string& step) {
        std::lock_guard<std::mutex> g(lock);
        return failStep == step;
    }
    // A hung step waits until the test lets it go.
    void HangIf(const std::string& step) {
        std::unique_lock<std::mutex> g(lock);
        if (hangStep != step)
            return;
        // Counted before the wait, so that SetHang and Settle can tell that a call is held.
        ++hanging;
        changed.wait(g, [&] { return hangStep != step; });
        --hanging;
        // Wakes SetHang, which may be waiting for the last held call to leave.
        changed.notify_all();
    }
    // Clearing the hang returns once every held call has left it.
    void SetHang(const std::string& step) {
        std::unique_lock<std::mutex> g(lock);
        // A new name also frees the calls held at the old one, but only an empty name waits for
        // them. The caller must not hold the lock.
        hangStep = step;
        changed.notify_all();
        if (step.empty())
            changed.wait(g, [&] { return hanging == 0; });
    }
    FakeFile FileOf(const std::u16string& path) {
        // A copy is returned, so the caller needs no lock while it reads the file's data.
        std::lock_guard<std::mutex> g(lock);
        auto it = files.find(path);
        return it == files.end() ? FakeFile{} : it->second;
    }

    Calls calls;
    // Guards the current player, the steps to fail and hang, and the files. It is not recursive,
    // and Fails, HangIf, SetHang, FileOf and Send take it themselves, so none of them may be
    // called with it held.
    std::mutex lock;
    std::condition_variable changed;
    std::string failStep, hangStep;
    std::atomic<int> hanging{0}; // calls held in a hang
    std::map<std::u16string, FakeFile> files;
    FakeObject* current = nullptr;
    // Shared by all players and moved by SetPosition or by the test: playing does not advance it.
    std::atomic<LONG> position{0};
    // Players and media infos not yet deleted. The field lists are not counted.
    std::atomic<int> live{0};
    std::atomic<ULONG> m_refs{1};
};

inline FakeObject::FakeObject(FakeEngine* engine, BOOL bInfo) : m_engine(engine), m_bInfo(bInfo) {
    ++m_engine->live;
}

inline ULONG FakeObject::Release() {
    ULONG left = --m_refs;
    if (!left) {
        {
            // Cleared under the lock that Send holds while it reads the player's window, so Send
            // finds either a live player or none.
            std::lock_guard<std::mutex> g(m_engine->lock);
            if (m_engine->current == this)
                m_engine->current = nullptr;
        }
        --m_engine->live;
        delete this;
    }
    return left;
}

inline HRESULT FakeObject::QueryInterface(REFIID riid, void** ppv) {
    *ppv = nullptr;
    // The two roles do not mix: an info gives the stream information and nothing else, a player
    // its four further interfaces. The casts matter, since each base has its own address within
    // the object.
    if (m_bInfo) {
        if (IsEqualIID(riid, IID_IMediaStreamInfo))
            *ppv = static_cast<IMediaStreamInfo*>(this);
    } else if (IsEqualIID(riid, IID_IMediaEventNotify)) {
        *ppv = static_cast<IMediaEventNotify*>(this);
    } else if (IsEqualIID(riid, IID_IMediaVideo)) {
        *ppv = static_cast<IMediaVideo*>(this);
    } else if (IsEqualIID(riid, IID_IMediaAudio)) {
        *ppv = static_cast<IMediaAudio*>(this);
    } else if (IsEqualIID(riid, IID_IMediaStreamSelect)) {
        *ppv = static_cast<IMediaStreamSelect*>(this);
    }
    if (!*ppv)
        return E_NOINTERFACE;
    // The pointer handed out counts as a reference of the caller's; a refusal takes none.
    AddRef();
    return S_OK;
}

inline HRESULT FakeObject::Open(const WCHAR* path) {
    // Recorded before the hang, so a test can see that the call has come while it is still held.
    // The order is record, hang, keep the path, then fail, so a failed open leaves its path in the
    // object too.
    m_engine->calls.Add("Open " + Narrow(path));
    m_engine->HangIf("open");
    m_path = path;
    return m_engine->Fails("open") ? E_FAIL : S_OK;
}
inline HRESULT FakeObject::Play() {
    m_engine->calls.Add("Play");
    // A failed start posts no event, so the controller learns of it from the result alone.
    if (m_engine->Fails("play"))
        return E_FAIL;
    // The state change is posted and not delivered here: the controller sees it only when the test
    // thread handles its messages, as with an engine that answers later.
    if (HWND h = m_hNotify)
        PostMessage(h, WM_MSG_MEDIA_ENGINE_EVENT,
                    reinterpret_cast<WPARAM>(new MediaEventRecord{CM_EVENT_STATE_CHANGED, CM_STATE_PLAYING}),
                    0);
    return S_OK;
}
inline HRESULT FakeObject::Pause() {
    m_engine->calls.Add("Pause");
    if (HWND h = m_hNotify)
        PostMessage(
            h, WM_MSG_MEDIA_ENGINE_EVENT,
            reinterpret_cast<WPARAM>(new MediaEventRecord{CM_EVENT_STATE_CHANGED, CM_STATE_NOT_PLAYING}), 0);
    return S_OK;
}
inline HRESULT FakeObject::GetDuration(LONG* ms) {
    *ms = m_engine->FileOf(m_path).durationMs;
    return S_OK;
}
inline HRESULT FakeObject::GetPosition(LONG* ms) {
    *ms = m_engine->position;
    return S_OK;
}
inline HRESULT FakeObject::SetPosition(LONG ms) {
    m_engine->calls.Add("SetPosition " + std::to_string(ms));
    // One value for reading and writing, so a seek shows in the next GetPosition at once.
    m_engine->position = ms;
    return S_OK;
}
inline HRESULT FakeObject::SetNotifyWindow(HWND hWnd, UINT, LPARAM) {
    m_hNotify = hWnd;
    // The words tell only whether there is a window. The message and its lParam are not kept, as
    // the fake posts its events with a fixed message.
    m_engine->calls.Add(hWnd ? "SetNotifyWindow video" : "SetNotifyWindow none");
    return S_OK;
}
inline HRESULT FakeObject::SetVideoWindow(HWND) {
    return S_OK;
}
inline HRESULT FakeObject::Show(DWORD) {
    return S_OK;
}
inline HRESULT FakeObject::SetVolume(DWORD volume) {
    char text[40];
    // Hexadecimal without a prefix: 0xffff is recorded as "SetVolume ffff".
    std::snprintf(text, sizeof text, "SetVolume %lx", static_cast<unsigned long>(volume));
    m_engine->calls.Add(text);
    return S_OK;
}
inline HRESULT FakeObject::GetStreamCount(DWORD kind, DWORD* count) {
    *count = kind == MEDIA_SELECT_AUDIO ? 2 : 0;
    return S_OK;
}
inline HRESULT FakeObject::SelectStream(DWORD kind, DWORD index) {
    m_engine->calls.Add("SelectStream " + std::to_string(kind) + " " + std::to_string(index));
    return S_OK;
}
inline HRESULT FakeObject::Open(const WCHAR* path, DWORD) {
    // Opening a media info does not fail or hang; that is left to WaitReady, where "info" is the
    // name of the step.
    m_engine->calls.Add("info Open " + Narrow(path));
    m_path = path;
    return S_OK;
}
inline HRESULT FakeObject::WaitReady(DWORD, DWORD) {
    // The timeout is not kept to, so a hung step lasts until the test frees it, however short a
    // time the caller allowed.
    m_engine->HangIf("info");
    return m_engine->Fails("info") ? E_FAIL : S_OK;
}
inline HRESULT FakeObject::GetStream(DWORD kind, IMediaFields** fields) {
    // One snapshot of the file serves the whole answer. A stream the file lacks gives null and
    // E_FAIL; an unknown kind gives E_INVALIDARG and leaves the output as it was.
    FakeFile file = m_engine->FileOf(m_path);
    std::vector<FakeFields::Field> out;
    switch (kind) {
    case MEDIA_STREAM_FILE:
        out.push_back(FakeFields::Number(u"duration", static_cast<DWORD>(file.durationMs)));
        break;
    case MEDIA_STREAM_AUDIO:
        if (!file.bAudio)
            return *fields = nullptr, E_FAIL;
        out.push_back(FakeFields::Text(u"codec", u"MPEG-1 Layer 3"));
        break;
    case MEDIA_STREAM_VIDEO:
        if (!file.videoHeight)
            return *fields = nullptr, E_FAIL;
        out.push_back(FakeFields::Text(u"codec", u"H.264"));
        // A height of 720 gives codec, width 1920 and height 720; -1 gives the codec alone, a
        // video whose size is unknown; 0 has already failed above.
        if (file.videoHeight > 0) {
            out.push_back(FakeFields::Number(u"width", 1920));
            out.push_back(FakeFields::Number(u"height", static_cast<DWORD>(file.videoHeight)));
        }
        break;
    case MEDIA_STREAM_TAG:
        if (!file.bTagStream)
            return *fields = nullptr, E_FAIL;
        for (const auto& [name, text] : file.tags)
            out.push_back(FakeFields::Text(name, text));
        break;
    default:
        return E_INVALIDARG;
    }
    *fields = new FakeFields(std::move(out));
    return S_OK;
}

// The now-playing screen, remembering its last lines.
class FakeMain : public CPanelMediaMain {
public:
    // The setters store what they are told and do not call the real screen, so these fields are
    // the whole effect a test can see.
    void SetStatusState(int s) override { status = s; }
    void SetTitle(const WCHAR* t) override { title = Narrow(t); }
    void SetArtist(const WCHAR* t) override { artist = Narrow(t); }
    void SetAlbum(const WCHAR* t) override { album = Narrow(t); }
    void SetTrackText(const WCHAR* t) override { track = Narrow(t); }
    void SetSeekValue(int v) override { seek = v; }
    void SetPlayState(BOOL b) override { playing = b; }
    void EnablePlayControls(BOOL b) override { controls = b; }
    // The directions in the order they were asked for, TRUE for the next track.
    void SlideTrack(BOOL next) override { slides.push_back(next); }
    void SetMediaType(int t) override { mediaType = t; }
    void SetFullScreen(BOOL b) override { fullScreen = b; }
    // -1 for seek and mediaType means that nothing was told yet; 0 could be a real value of
    // either.
    int status = 0, seek = -1, mediaType = -1;
    BOOL playing = 0, controls = 1, fullScreen = 0;
    std::string title, artist, album, track;
    std::vector<BOOL> slides;
};

// The library over a list of paths the test gives, walking it as the real one does.
class FakeLibrary : public CPanelMediaLibrary {
public:
    void SelectMediaType(int t) override { selected.push_back(t); }
    void SetMediaCategory(int c) override { categories.push_back(c); }
    BOOL IsScanning() const override { return scanning; }
    // The three walks and GetFileAt all go through Pick, which also makes the file they return the
    // current one.
    CWideString GetNextFile(BOOL* ok) override { return Pick(index + 1, ok); }
    CWideString GetPrevFile(BOOL* ok) override { return Pick(index - 1, ok); }
    // Random is always the last file of the list, so a test can foretell it; randoms tells that
    // this path was taken and not the next file's.
    CWideString GetRandomFile(BOOL* ok) override {
        ++randoms;
        return Pick(static_cast<int>(files.size()) - 1, ok);
    }
    CWideString GetFileAt(int i, BOOL* ok) override { return Pick(i, ok); }
    // Compares the texts of the paths, and gives -1 for one that is not in the list.
    int FindTrack(const WCHAR* path) const override {
        for (size_t i = 0; i < files.size(); ++i)
            if (files[i] == path)
                return static_cast<int>(i);
        return -1;
    }
    BOOL SelectTrack(int i) override {
        index = i;
        return TRUE;
    }
    int GetCurrentIndex() const override { return index; }
    int GetFileCount() const override { return static_cast<int>(files.size()); }
    void MarkFileInvalid(const WCHAR* path) override { invalid.push_back(Narrow(path)); }
    void StopScan() override { ++stops; }
    void ClearLists() override { files.clear(); }
    void SetVideoAllowed(BOOL b) override { videoAllowed = b; }

    std::vector<std::u16string> files;
    std::vector<int> selected, categories;
    std::vector<std::string> invalid;
    int index = 0, randoms = 0, stops = 0;
    BOOL scanning = 0, videoAllowed = 1;

private:
    CWideString Pick(int i, BOOL* ok) {
        // An empty list must leave before the division by n below; the current index stays as it
        // was.
        if (files.empty())
            return *ok = FALSE, CWideString();
        int n = static_cast<int>(files.size());
        // Wraps at both ends. With 3 files, 3 gives 0; -1 gives -1 % 3 = -1, then -1 + 3 = 2, the
        // last file. The second n is needed because % keeps the sign in C++.
        index = ((i % n) + n) % n;
        *ok = TRUE;
        return CWideString(files[static_cast<size_t>(index)].c_str());
    }
};

// The device list: which types are present, and when each lookup came (from any thread).
class FakeDevice : public CPanelMediaDevice {
public:
    void ScanDevices() override { ++scans; }
    int GetFirstAvailableDevice() override { return first; }
    BOOL IsDeviceAvailable(int type) override {
        std::lock_guard<std::mutex> g(lock);
        // Noted before the answer, so lookups that find nothing are listed with their time as
        // well.
        lookups.push_back(GetTickCount());
        // One type is present at a time, the one the test has set.
        return type == present;
    }
    std::vector<DWORD> Lookups() {
        std::lock_guard<std::mutex> g(lock);
        return lookups;
    }
    // Atomic because the test changes them while the controller's threads may be asking.
    std::atomic<int> scans{0}, first{0}, present{0};
    std::mutex lock;
    std::vector<DWORD> lookups;
};

// The controller with the test's engine in place of its own.
class TestMediaWrapper : public CPanelMediaWrapper {
public:
    explicit TestMediaWrapper(IMediaEngine* engine) {
        // The controller gets a reference of its own to the engine, besides the one its creator
        // holds.
        engine->AddRef();
        m_pEngine = engine;
    }
    BOOL Settled(BOOL bEngineHeld) { return m_runner.IsSettled(bEngineHeld); }
    int WaitingThreads() { return m_runner.WaitingThreads(); }
    BOOL Opening() const { return m_bOpeningFile; }
    BOOL Loaded() const { return m_bHasMediaStream; }
    BOOL Playing() const { return m_bPlaying; }
    int MediaType() const { return m_idMediaType; }
    DWORD Category() const { return m_idCategory; }
    int Mode() const { return m_iModeIndex; }
    // Sets the type directly, without the selection of a source that would come before it.
    void SetMediaTypeForTest(int t) { m_idMediaType = t; }
    BOOL FullScreen() const { return m_bFullScreen; }
};

// A message as Proc saw it, in a form that outlives it: lParam holds the panel's id for a page
// switch, and title and text are filled for a message box only.
struct UIMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::u16string title, text;
};

// A test sets up files and faults, calls Create, gives commands and moves the clock with Run, then
// reads the screens, the engine's calls and the messages. Time stands still between the steps, so
// what falls due happens at a known moment. The threads are real, and Settle is what brings them
// to rest before the test looks.
class MediaControllerTest : public ShellTestRoot {
protected:
    void SetUp() override {
        ShellTestRoot::SetUp();
        velmora::Clock::UseManual(20000);
        // The list is static because Proc has no object to reach, so the messages of the test
        // before must be dropped.
        s_messages.clear();
        WNDCLASS wc{};
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = u"MEDIA_CONTROLLER_TEST_UI";
        RegisterClass(&wc);
        // Made on the test thread, so what is posted to it waits until that thread pumps.
        m_hWnd = CreateWindow(u"MEDIA_CONTROLLER_TEST_UI", u"Main UI Window", 0, 0, 0, 800, 480, nullptr,
                              nullptr, nullptr, nullptr);
        g_hUIWnd = m_hWnd;
        config.GetData().idCurSRC = 0x20000;
        config.GetData().idCurPanel = 0x20000;
        // main gets 0x20000, the same as the current panel set above, library 0x20001 and device
        // 0x20002.
        int id = 0x20000;
        for (CPanelGL* panel : {static_cast<CPanelGL*>(&main), static_cast<CPanelGL*>(&library),
                                static_cast<CPanelGL*>(&device)})
            panel->Initialize(id++, nullptr, &tex, nullptr, m_hWnd, nullptr, nullptr, nullptr, 0);
        std::filesystem::create_directories(m_root / "USB Disk");
    }
    void TearDown() override {
        // First of all, since the controller may have a thread held in the engine, and its
        // deletion could then wait for that thread for ever.
        engine.SetHang("");
        delete wrapper;
        wrapper = nullptr;
        // With the controller gone, the rest of the queue is handled while the window still
        // exists, which lets Proc free page requests still under way.
        Pump();
        // Holds only after the deletion above, which lets go of the player and the infos.
        EXPECT_EQ(engine.live, 0) << "every engine object released";
        DestroyWindow(m_hWnd);
        g_hUIWnd = nullptr;
        velmora::Clock::UseReal();
        ShellTestRoot::TearDown();
    }

    // Left to the test and not called by SetUp, so a test can prepare the engine and the lists
    // first, or use a controller over another engine.
    void Create() {
        // Taken before the controller exists, so that Settle can subtract the threads that were
        // waiting already and count the controller's alone.
        m_baseBlocked = velmora::WaitEngine::Blocked();
        wrapper = new TestMediaWrapper(&engine);
        wrapper->SetChildPanels(&main, &library, &device);
        wrapper->Initialize(0x2ffff, nullptr, &tex, nullptr, m_hWnd, nullptr, nullptr, nullptr, 0);
        // The first USB drive selected, as after its scan.
        wrapper->SetMediaTypeForTest(8);
        Run(10);
        // What the start itself sent is dropped, so a test finds only the messages its own steps
        // caused.
        s_messages.clear();
    }
    // A file on the first USB drive, with what the engine will find in it.
    std::u16string AddFile(const std::string& name, FakeFile file = {}) {
        // The file must exist on the drive for code that looks there, but its five bytes are no
        // media: what the engine finds in it comes from the map below.
        std::ofstream(m_root / "USB Disk" / name) << "media";
        std::u16string path = u"\\USB Disk\\" + velmora::Utf8ToUtf16(name);
        // The controller's threads may be asking for a file at the same time.
        std::lock_guard<std::mutex> g(engine.lock);
        engine.files[path] = file;
        return path;
    }
    // Files in the library's list, the first USB drive the source.
    void List(int n, FakeFile file = {}) {
        for (int i = 1; i <= n; ++i)
            library.files.push_back(AddFile("t" + std::to_string(i) + ".mp3", file));
    }

    // Waits (real time) until the open's threads wait on the clock or have ended, then handles what
    // they posted.
    void Settle() {
        // A limit in real time, because the manual clock stands still here. When it runs out the
        // test goes on without an error of its own, and its later checks tell.
        auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // A thread that announced its wait counts once it is inside it, so that the clock never moves
        // between the two.
        while (wrapper && std::chrono::steady_clock::now() < giveUp &&
               !(wrapper->Settled(engine.hanging > 0) &&
                 velmora::WaitEngine::Blocked() - m_baseBlocked >= wrapper->WaitingThreads()))
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        // After the threads have come to rest, so that all they have posted is in the queue.
        Pump();
    }
    static void Pump() {
        MSG msg;
        // Runs until the queue is empty, so messages posted by a handler are handled in the same
        // call.
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
    }
    // Moves the clock on in 10 ms steps, letting the threads and the GUI thread run what falls due.
    void Run(DWORD ms) {
        // Rounds up to full steps: Run(25) moves the clock by 30 ms. A single jump would pass
        // several deadlines at once and lose their order.
        for (DWORD done = 0; done < ms; done += 10) {
            velmora::Clock::Advance(10);
            Settle();
            // The messages handled at the end of the first may have set a thread to work; the
            // second waits for that and handles its answers before the clock moves again.
            Settle();
        }
    }
    void Command(WPARAM cmd, LPARAM param) {
        wrapper->OnMediaPlayerCommand(cmd, param);
        // No time passes here: what the command puts off until later needs a Run.
        Settle();
    }
    // The shift binds before the or, so the notification sits in the top byte above the code: code
    // 0x12 with notify 1 gives 0x01000012.
    void Control(DWORD code, DWORD notify = 1) { Command(4, static_cast<LPARAM>(code | notify << 24)); }
    // Plays a file by its index as a tap in the library does, through the duck and the open.
    void PlayIndex(int index) {
        Command(7, index);
        Run(2000);
    }

    static std::vector<UIMessage> Messages(UINT message) {
        // Takes in what is still posted first. The result is a copy in order of arrival, and the
        // messages stay recorded for a further call.
        Pump();
        std::vector<UIMessage> out;
        for (const UIMessage& m : s_messages)
            if (m.message == message)
                out.push_back(m);
        return out;
    }
    static LRESULT CALLBACK Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
        // Messages below this number go to the default handling and are not recorded.
        if (message < 0x8900)
            return DefWindowProc(hWnd, message, wParam, lParam);
        UIMessage m{message, wParam, lParam, {}, {}};
        if (message == WM_MSG_SWITCH_PAGE) {
            auto* request = reinterpret_cast<SwitchPageRequest*>(lParam);
            // The id is taken out before the request is deleted. The request belongs to the
            // receiver of the message, so it must be freed here, and the record must not keep its
            // pointer.
            m.lParam = static_cast<LPARAM>(MAKE_PANEL_ID(request->idClass, request->idPanel));
            delete request;
        } else if (message == WM_MSG_MESSAGE_BOX && wParam) {
            const auto* box = reinterpret_cast<const MessageBoxRequest*>(lParam);
            // The texts are copied because the record outlives the call, and the request is not
            // this window's to keep or free. A null text is recorded as empty.
            m.title = box->pszTitle ? box->pszTitle : u"";
            m.text = box->pszText ? box->pszText : u"";
        }
        s_messages.push_back(m);
        return 0;
    }

    CAppConfig config;
    // Declared after config, whose address it takes, so config is built before it and destroyed
    // after it.
    CTexManagerGL tex{nullptr, &config};
    FakeEngine engine;
    FakeMain main;
    FakeLibrary library;
    FakeDevice device;
    // Null until Create. A plain pointer, so that TearDown can end the controller at the right
    // moment, before the engine, the screens and the window it uses.
    TestMediaWrapper* wrapper = nullptr;
    HWND m_hWnd = nullptr;
    int m_baseBlocked = 0;
    static inline std::vector<UIMessage> s_messages;
};

} // namespace media_test
