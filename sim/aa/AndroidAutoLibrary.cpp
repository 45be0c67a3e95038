// The Android Auto library stand-in: every call recorded in order, with its arguments, as one line of
// ROOT/.velmora/aa-calls.log ("setAudioFocus 1 0") and sent as that line to the simulated phone in
// velmora-simd; the phone's lines come back as the callbacks given to init, on the link's own thread.
// The version record carries the build's product version.
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>

#include "androidautoapi.h"
#include "sim/aa/AaCallbackLine.h"
#include "sim/aa/AaLinkClient.h"
#include "sim/aa/AaProjectionWindow.h"
#include "velmora/PrivateFolder.h"
#include "velmora/UnitPath.h"
#include "velmora/VersionRecord.h"

#ifndef VELMORA_AA_VERSION
#define VELMORA_AA_VERSION "1.14.0.0"
#define VELMORA_AA_VERSION_NUMBERS 1, 14, 0, 0
#endif

// Expands its arguments before passing them on, so VELMORA_VERSION_RECORD sees the quoted text
// and, by default, 1, 14, 0, 0 as four separate arguments instead of two macro names.
#define VELMORA_RECORD_OF(symbol, text, numbers) VELMORA_VERSION_RECORD(symbol, text, numbers)
VELMORA_RECORD_OF(g_AndroidAutoVersionRecord, VELMORA_AA_VERSION, VELMORA_AA_VERSION_NUMBERS);

namespace {

// Keeps each log line whole when calls come from several threads, as they do when a callback on
// the link's thread calls back into the library.
std::mutex g_recordLock;

// A null pointer gives a word without quotes, which keeps it apart from an empty string; building
// a std::string from null would be undefined.
std::string Text(const char* s) {
    return s ? std::string("\"") + s + "\"" : "(null)";
}

// Without a root or a private folder the line is dropped with no error, and Call still hands it to
// the link.
void Record(const std::string& line) {
    std::string root = velmora::UnitPath::RootFolder();
    std::string folder = root.empty() ? root : velmora::PrivateFolder::Ensure(root);
    if (folder.empty())
        return;
    std::lock_guard<std::mutex> g(g_recordLock);
    std::string file = folder + "/aa-calls.log";
    // The temporary stream closes at the semicolon, so the line is flushed before Restrict touches
    // the file.
    std::ofstream(file, std::ios::app) << line << "\n";
    velmora::PrivateFolder::Restrict(file);
}

} // namespace

// The window's handler captures this and uses link, so a Session must stay where it was created.
// Keep link declared before window: members are destroyed in reverse order, so the window goes
// before the link it sends through.
struct CAndroidAutoAPI::Session {
    IAndroidAutoAPICallback* callback = nullptr;
    velmora::sim::AaLinkClient link;
    // The phone's touches are no call of the library's: they go to the phone alone.
    velmora::sim::AaProjectionWindow window{[this](const std::string& touch) { link.Send(touch); }};
};

namespace {

// Joins the name and arguments with single blanks and logs the line before sending it. Streams
// print a bool as 1 or 0, so setVideoFocus(2, true) becomes "setVideoFocus 2 1".
template <typename Session, typename... Args> void Call(Session* session, const char* name, Args... args) {
    std::ostringstream line;
    line << name;
    ((line << " " << args), ...);
    Record(line.str());
    session->link.Send(line.str());
}

} // namespace

CAndroidAutoAPI::CAndroidAutoAPI() : m_pSession(new Session) {}

// The link stops before the delete because its line handler reaches the window through m_pSession.
CAndroidAutoAPI::~CAndroidAutoAPI() {
    m_pSession->link.Stop();
    delete m_pSession;
}

void CAndroidAutoAPI::setIdentityInfo(const char* make, const char* model, const char* year, const char* id) {
    Call(m_pSession, "setIdentityInfo", Text(make), Text(model), Text(year), Text(id));
}

void CAndroidAutoAPI::setHeadUnitInfo(const char* make, const char* model, const char* build,
                                      const char* version) {
    Call(m_pSession, "setHeadUnitInfo", Text(make), Text(model), Text(build), Text(version));
}

void CAndroidAutoAPI::setDriverPosition(int position) {
    Call(m_pSession, "setDriverPosition", position);
}

void CAndroidAutoAPI::setVideoParameters(int width, int height, int density, int marginHeight,
                                         int pixelAspect, int frameRateType) {
    Call(m_pSession, "setVideoParameters", width, height, density, marginHeight, pixelAspect, frameRateType);
}

void CAndroidAutoAPI::setGPSPort(int port) {
    Call(m_pSession, "setGPSPort", port);
}

void CAndroidAutoAPI::setAutoStart(int enable) {
    Call(m_pSession, "setAutoStart", enable);
}

void CAndroidAutoAPI::addKeycode(int code) {
    Call(m_pSession, "addKeycode", code);
}

void CAndroidAutoAPI::addAudioIDs(int type, int id) {
    Call(m_pSession, "addAudioIDs", type, id);
}

void CAndroidAutoAPI::setAudioSourceID(int id) {
    Call(m_pSession, "setAudioSourceID", id);
}

void CAndroidAutoAPI::setBluetoothAddress(const char* address) {
    Call(m_pSession, "setBluetoothAddress", Text(address));
}

// Returns -1 for a null callback or a second init, though Call has logged and sent the line by
// then. The callback is held as a plain pointer and stays the caller's, so it must outlive the
// link.
int CAndroidAutoAPI::init(IAndroidAutoAPICallback* callback, const char* folder) {
    Call(m_pSession, "init", Text(folder));
    if (!callback || m_pSession->callback)
        return -1;
    // Marks init as done; the handler below calls through its own captured copy.
    m_pSession->callback = callback;
    // An empty root means no socket to connect to: no callbacks arrive, yet init still returns 0.
    std::string root = velmora::UnitPath::RootFolder();
    if (!root.empty())
        m_pSession->link.Start(velmora::sim::AaLinkClient::SocketPath(root),
                               [this, callback](const std::string& line) {
                                   // The picture is up before the shell stops its swaps, and goes after it
                                   // has been told.
                                   if (line == "video-start")
                                       m_pSession->window.Show();
                                   velmora::sim::AaCallbackLine::Dispatch(line, *callback);
                                   // A connection can end without "video-stop", so "connect 0"
                                   // hides the window too; when both lines come, Hide runs twice.
                                   if (line == "video-stop" || line == "connect 0")
                                       m_pSession->window.Hide();
                               });
    return 0;
}

void CAndroidAutoAPI::onReadyForPairing(bool alreadyPaired) {
    Call(m_pSession, "onReadyForPairing", alreadyPaired);
}

void CAndroidAutoAPI::requestDelayedPairing() {
    Call(m_pSession, "requestDelayedPairing");
}

void CAndroidAutoAPI::sendAuthData(const char* data) {
    Call(m_pSession, "sendAuthData", Text(data));
}

// A whole gain prints without a decimal point: 1.0 goes out as "1", 0.5 as "0.5".
void CAndroidAutoAPI::setMicGain(float gain) {
    Call(m_pSession, "setMicGain", gain);
}

void CAndroidAutoAPI::reportParkingBrakeData(bool parked) {
    Call(m_pSession, "reportParkingBrakeData", parked);
}

void CAndroidAutoAPI::reportNightModeData(bool night) {
    Call(m_pSession, "reportNightModeData", night);
}

void CAndroidAutoAPI::reportDrivingStatusData(int status) {
    Call(m_pSession, "reportDrivingStatusData", status);
}

void CAndroidAutoAPI::setAudioFocus(int state, bool unsolicited) {
    Call(m_pSession, "setAudioFocus", state, unsolicited);
}

void CAndroidAutoAPI::setVideoFocus(int focus, bool unsolicited) {
    Call(m_pSession, "setVideoFocus", focus, unsolicited);
}

void CAndroidAutoAPI::setNaviFocus(int type) {
    Call(m_pSession, "setNaviFocus", type);
}

void CAndroidAutoAPI::onKeyEvent(int code, bool down) {
    Call(m_pSession, "onKeyEvent", code, down);
}

void CAndroidAutoAPI::setVolume(int stream, unsigned volume) {
    Call(m_pSession, "setVolume", stream, volume);
}
