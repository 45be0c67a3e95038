/*
 * Answers the controls of three simulated phone links, the kind being fixed at construction.
 * IoControl hands each code to the handler of its kind, which fills the caller's output buffer and
 * a line of text. That line, like an open or a close, goes through Note into a bounded log and
 * into a shared publication, all under one lock. ReadShared reads the publication from outside the
 * driver object, and SetAdbStatus passes the debug-bridge status in through a file.
 */
#include "sim/drivers/PhoneLinkDriver.h"

#include <cstdio>
#include <cstring>
#include <fstream>

#include "sim/frame/SimPaths.h"
#include "sim/phonelink/VantrellClientCodec.h"
#include "velmora/PlatformConfig.h"
#include "velmora/PrivateFolder.h"
#include "winstring.h"

namespace velmora::sim {
namespace {

std::u16string SharedName(PhoneLinkDriver::Kind kind) {
    return u"VELMORA_" + Utf8ToUtf16(PhoneLinkDriver::NameOf(kind)) + u"_STATE";
}

std::string Hex(DWORD value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

// Reads the file at each call, so a new status counts from the next request; a missing file, or
// one that does not start with a number, gives 0.
DWORD AdbStatus() {
    std::ifstream in(PhoneLinkDriver::AdbStatusFile(Config().root));
    unsigned long status = 0;
    return in >> status ? static_cast<DWORD>(status) : 0;
}

} // namespace

PhoneLinkDriver::PhoneLinkDriver(Kind kind)
    : m_kind(kind), m_publication(SharedName(kind), 1024, kLogLines) {}

std::string PhoneLinkDriver::NameOf(Kind kind) {
    return kind == Kind::Vantrell ? "VTN1" : kind == Kind::Adb ? "ADB1" : "ECD1";
}

std::string PhoneLinkDriver::AdbStatusFile(const std::string& root) {
    return SimPaths::Dir(root) + "/adb-status";
}

bool PhoneLinkDriver::SetAdbStatus(const std::string& root, DWORD status, std::string* error) {
    if (PrivateFolder::Ensure(root, "sim").empty()) {
        *error = "cannot make " + SimPaths::Dir(root);
        return false;
    }
    const std::string file = AdbStatusFile(root);
    std::ofstream(file, std::ios::trunc) << status << "\n";
    PrivateFolder::Restrict(file);
    return true;
}

void PhoneLinkDriver::Note(const std::string& line) {
    if (m_log.size() == kLogLines)
        m_log.erase(m_log.begin());
    m_log.push_back(line);
    m_publication.Publish("opens " + std::to_string(m_opens) + "\n", {line});
}

DWORD PhoneLinkDriver::Open(DWORD, DWORD) {
    std::lock_guard<std::mutex> g(m_lock);
    ++m_opens;
    Note("open");
    return static_cast<DWORD>(m_opens);
}

BOOL PhoneLinkDriver::Close(DWORD) {
    std::lock_guard<std::mutex> g(m_lock);
    Note("close");
    return TRUE;
}

BOOL PhoneLinkDriver::IoControl(DWORD, DWORD code, void*, DWORD, void* out, DWORD outSize, DWORD* returned) {
    if (returned)
        *returned = 0;
    std::lock_guard<std::mutex> g(m_lock);
    std::string line;
    BOOL done = FALSE;
    if (m_kind == Kind::Vantrell)
        done = Vantrell(code, out, outSize, returned, &line);
    else if (m_kind == Kind::Adb)
        done = Adb(code, out, outSize, returned, &line);
    // A handler that turns a request down for its buffer has already written a line and set its
    // own error, so both are kept. An empty line means the code was not known, as with every code
    // sent to the EasyConnected kind.
    if (!done && line.empty()) {
        line = Hex(code) + " refused";
        SetLastError(ERROR_NOT_SUPPORTED);
    }
    Note(line);
    return done;
}

BOOL PhoneLinkDriver::Vantrell(DWORD code, void* out, DWORD outSize, DWORD* returned, std::string* line) {
    if (code != kVantrellWrite && code != kVantrellRead)
        return FALSE;
    if (!out || outSize != VantrellClientCodec::kRecordSize) {
        *line = Hex(code) + " refused: a record of " + std::to_string(outSize) + " bytes";
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The text is taken before the copy below, so the line of a read shows the record as the
    // caller sent it, not the values answered.
    auto* record = static_cast<uint8_t*>(out);
    *line = Hex(code) + " " + VantrellClientCodec::Text(record, outSize);
    // The four values fill bytes 12 to 27 of the record, and both directions use the output
    // buffer.
    if (code == kVantrellWrite)
        std::memcpy(m_values.data(), record + 12, sizeof m_values);
    else
        std::memcpy(record + 12, m_values.data(), sizeof m_values);
    *returned = outSize;
    return TRUE;
}

BOOL PhoneLinkDriver::Adb(DWORD code, void* out, DWORD outSize, DWORD* returned, std::string* line) {
    if (code != kAdbStatus)
        return FALSE;
    if (!out || outSize < sizeof(DWORD)) {
        *line = Hex(code) + " refused: " + std::to_string(outSize) + " bytes for the status";
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    const DWORD status = AdbStatus();
    std::memcpy(out, &status, sizeof status);
    *returned = sizeof status;
    *line = Hex(code) + " status " + std::to_string(status);
    return TRUE;
}

std::vector<std::string> PhoneLinkDriver::Log() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_log;
}

// The open count stays, so contexts handed out later still differ from earlier ones.
void PhoneLinkDriver::Clear() {
    std::lock_guard<std::mutex> g(m_lock);
    m_log.clear();
    m_values = {};
    m_publication.ClearLog();
}

bool PhoneLinkDriver::ReadShared(Kind kind, SharedPublication::Contents* contents, std::string* error) {
    return SharedPublication::Read(SharedName(kind), "\"" + NameOf(kind) + ":\" driver", contents, error);
}

} // namespace velmora::sim
