// The phone-link stream drivers: "VTN1:" takes the Vantrell client's 32-byte request records (0x220004
// keeps the record's four values, 0x220008 answers them in the record), "ADB1:" answers control 1 with
// the phone's debug-bridge status (4 bytes; 1 once `velmora-sim ROOT easyconnected adb 1` asked for
// it), "ECD1:" stands for EasyConnected's phone and takes no control. Each records its opens and every
// control, refused ones too, and publishes them in the shared memory "VELMORA_<NAME>_STATE" of the
// data root for velmora-sim.
#pragma once

#include <array>
#include <mutex>
#include <string>
#include <vector>

#include "velmora/SharedPublication.h"
#include "velmora/StreamDriver.h"

namespace velmora::sim {

class PhoneLinkDriver : public StreamDriver {
public:
    enum class Kind { Vantrell, Adb, EasyConnected };
    static constexpr DWORD kVantrellWrite = 0x220004; // a type-1 request
    static constexpr DWORD kVantrellRead = 0x220008;  // a type-0 request
    static constexpr DWORD kAdbStatus = 1;
    static constexpr size_t kLogLines = 1024;

    explicit PhoneLinkDriver(Kind kind);

    DWORD Open(DWORD access, DWORD shareMode) override;
    BOOL Close(DWORD openContext) override;
    BOOL IoControl(DWORD openContext, DWORD code, void* in, DWORD inSize, void* out, DWORD outSize,
                   DWORD* returned) override;

    // What was recorded so far, oldest first.
    std::vector<std::string> Log() const;
    void Clear();

    // "VTN1", "ADB1", "ECD1".
    static std::string NameOf(Kind kind);
    // velmora-sim's side: what the driver of kind published.
    static bool ReadShared(Kind kind, SharedPublication::Contents* contents, std::string* error);
    // The debug-bridge status "ADB1:" answers from now on, also before the shell starts
    // (ROOT/.velmora/sim/adb-status).
    static bool SetAdbStatus(const std::string& root, DWORD status, std::string* error);
    static std::string AdbStatusFile(const std::string& root);

private:
    BOOL Vantrell(DWORD code, void* out, DWORD outSize, DWORD* returned, std::string* line);
    BOOL Adb(DWORD code, void* out, DWORD outSize, DWORD* returned, std::string* line);
    void Note(const std::string& line);

    Kind m_kind;
    mutable std::mutex m_lock;
    std::vector<std::string> m_log;
    std::array<uint32_t, 4> m_values{}; // what the last 0x220004 left
    int m_opens = 0;
    SharedPublication m_publication;
};

} // namespace velmora::sim
