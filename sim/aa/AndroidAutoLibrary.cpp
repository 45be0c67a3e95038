// The Android Auto library stand-in: every call recorded in order, with its arguments, as one line of
// ROOT/.velmora/aa-calls.log ("setAudioFocus 1 0"); the version record carries the build's product
// version. The callback given to init is kept for the simulated phone.
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>

#include "androidautoapi.h"
#include "velmora/PrivateFolder.h"
#include "velmora/UnitPath.h"
#include "velmora/VersionRecord.h"

#ifndef VELMORA_AA_VERSION
#define VELMORA_AA_VERSION "1.14.0.0"
#define VELMORA_AA_VERSION_NUMBERS 1, 14, 0, 0
#endif

#define VELMORA_RECORD_OF(symbol, text, numbers) VELMORA_VERSION_RECORD(symbol, text, numbers)
VELMORA_RECORD_OF(g_AndroidAutoVersionRecord, VELMORA_AA_VERSION, VELMORA_AA_VERSION_NUMBERS);

namespace {

std::mutex g_recordLock;

std::string Text(const char* s) {
    return s ? std::string("\"") + s + "\"" : "(null)";
}

void Record(const std::string& line) {
    std::string root = velmora::UnitPath::RootFolder();
    std::string folder = root.empty() ? root : velmora::PrivateFolder::Ensure(root);
    if (folder.empty())
        return;
    std::lock_guard<std::mutex> g(g_recordLock);
    std::string file = folder + "/aa-calls.log";
    std::ofstream(file, std::ios::app) << line << "\n";
    velmora::PrivateFolder::Restrict(file);
}

template <typename... Args> void Call(const char* name, Args... args) {
    std::ostringstream line;
    line << name;
    ((line << " " << args), ...);
    Record(line.str());
}

} // namespace

struct CAndroidAutoAPI::Session {
    IAndroidAutoAPICallback* callback = nullptr;
};

CAndroidAutoAPI::CAndroidAutoAPI() : m_pSession(new Session) {}

CAndroidAutoAPI::~CAndroidAutoAPI() {
    delete m_pSession;
}

void CAndroidAutoAPI::setIdentityInfo(const char* make, const char* model, const char* year, const char* id) {
    Call("setIdentityInfo", Text(make), Text(model), Text(year), Text(id));
}

void CAndroidAutoAPI::setHeadUnitInfo(const char* make, const char* model, const char* build,
                                      const char* version) {
    Call("setHeadUnitInfo", Text(make), Text(model), Text(build), Text(version));
}

void CAndroidAutoAPI::setDriverPosition(int position) {
    Call("setDriverPosition", position);
}

void CAndroidAutoAPI::setVideoParameters(int width, int height, int density, int marginHeight,
                                         int pixelAspect, int frameRateType) {
    Call("setVideoParameters", width, height, density, marginHeight, pixelAspect, frameRateType);
}

void CAndroidAutoAPI::setGPSPort(int port) {
    Call("setGPSPort", port);
}

void CAndroidAutoAPI::setAutoStart(int enable) {
    Call("setAutoStart", enable);
}

void CAndroidAutoAPI::addKeycode(int code) {
    Call("addKeycode", code);
}

void CAndroidAutoAPI::addAudioIDs(int type, int id) {
    Call("addAudioIDs", type, id);
}

void CAndroidAutoAPI::setAudioSourceID(int id) {
    Call("setAudioSourceID", id);
}

void CAndroidAutoAPI::setBluetoothAddress(const char* address) {
    Call("setBluetoothAddress", Text(address));
}

int CAndroidAutoAPI::init(IAndroidAutoAPICallback* callback, const char* folder) {
    m_pSession->callback = callback;
    Call("init", Text(folder));
    return 0;
}

void CAndroidAutoAPI::onReadyForPairing(bool alreadyPaired) {
    Call("onReadyForPairing", alreadyPaired);
}

void CAndroidAutoAPI::requestDelayedPairing() {
    Call("requestDelayedPairing");
}

void CAndroidAutoAPI::sendAuthData(const char* data) {
    Call("sendAuthData", Text(data));
}

void CAndroidAutoAPI::setMicGain(float gain) {
    Call("setMicGain", gain);
}

void CAndroidAutoAPI::reportParkingBrakeData(bool parked) {
    Call("reportParkingBrakeData", parked);
}

void CAndroidAutoAPI::reportNightModeData(bool night) {
    Call("reportNightModeData", night);
}

void CAndroidAutoAPI::reportDrivingStatusData(int status) {
    Call("reportDrivingStatusData", status);
}

void CAndroidAutoAPI::setAudioFocus(int state, bool unsolicited) {
    Call("setAudioFocus", state, unsolicited);
}

void CAndroidAutoAPI::setVideoFocus(int focus, bool unsolicited) {
    Call("setVideoFocus", focus, unsolicited);
}

void CAndroidAutoAPI::setNaviFocus(int type) {
    Call("setNaviFocus", type);
}

void CAndroidAutoAPI::onKeyEvent(int code, bool down) {
    Call("onKeyEvent", code, down);
}

void CAndroidAutoAPI::setVolume(int stream, unsigned volume) {
    Call("setVolume", stream, volume);
}
