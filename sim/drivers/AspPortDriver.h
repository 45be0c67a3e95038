// The DSP port "ASP1:": takes the I/O-control records of the DSP drivers and hands the SPI transfers
// to the simulated AK7738. A record of the wrong size, a transfer longer than the port takes or an
// unknown control fails with its error and a line in the port's error list. Its state and a log of
// the AK7738's transfers are published in the shared memory "VELMORA_ASP1_STATE" of the data root,
// which `velmora-sim ROOT dsp …` reads; what velmora-sim asks of it (the device id, failing transfers)
// waits in a file of the root until the port takes it.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "aspdrv.h"
#include "sim/drivers/Ak7738Chip.h"
#include "sim/drivers/DspSetup.h"
#include "sim/drivers/Fm1388Chip.h"
#include "velmora/SharedPublication.h"
#include "velmora/StreamDriver.h"

namespace velmora::sim {

class AspPortDriver : public StreamDriver {
public:
    static constexpr size_t kLogMax = 8192; // transfers kept in the shared log, the newest

    AspPortDriver();
    DWORD Open(DWORD access, DWORD shareMode) override;
    BOOL Close(DWORD openContext) override;
    BOOL IoControl(DWORD openContext, DWORD code, void* in, DWORD inSize, void* out, DWORD outSize,
                   DWORD* returned) override;

    Ak7738Chip& Ak7738() { return m_ak7738; }
    Fm1388Chip& Fm1388() { return m_fm1388; }
    // The next n transfers fail (ERROR_IO_DEVICE) and reach no chip.
    void FailTransfers(int n);
    std::vector<std::string> Errors() const;
    DWORD PortConfig() const;
    std::vector<DWORD> SpiConfig() const;
    DWORD I2cClock() const;
    int Opens() const;

    // velmora-sim's side, for the root in force: the published state and log, and a setup for the port
    // (taken at once by a running shell's port, else when the next one first opens).
    static bool ReadShared(SharedPublication::Contents* contents, std::string* error);
    static bool ClearSharedLog(std::string* error);
    static bool AskSetup(const DspSetup& setup, std::string* error);

private:
    BOOL Dispatch(DWORD code, void* in, DWORD inSize, void* out, DWORD outSize);
    void TakeSetup();
    void Publish();
    BOOL Refuse(DWORD error, const std::string& text);
    BOOL TakeFailure();
    BOOL TakeRecord(const char* kind, const void* buffer, DWORD size, ASP_SPI_RECORD* record,
                    uint8_t (&header)[4]);
    BOOL SpiWrite(void* in, DWORD inSize);
    BOOL SpiRead(void* out, DWORD outSize);
    BOOL Configure(DWORD code, void* in, DWORD inSize);
    BOOL I2c(DWORD code, void* in, DWORD inSize, void* out, DWORD outSize);

    mutable std::mutex m_lock;
    Ak7738Chip m_ak7738;
    Fm1388Chip m_fm1388;
    std::vector<std::string> m_errors;
    int m_failures = 0;
    int m_opens = 0;
    DWORD m_portConfig = 0;
    std::vector<DWORD> m_spiConfig;
    DWORD m_i2cClock = 0;
    // Taken before m_lock.
    std::mutex m_publishLock;
    SharedPublication m_publication;
    size_t m_transfersSeen = 0;
    std::string m_setupRoot;
};

} // namespace velmora::sim
