// The DSP port "ASP1:": takes the I/O-control records of the DSP drivers and hands the SPI transfers
// to the simulated AK7738. A record of the wrong size, a transfer longer than the port takes or an
// unknown control fails with its error and a line in the port's error list.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "aspdrv.h"
#include "sim/drivers/Ak7738Chip.h"
#include "sim/drivers/Fm1388Chip.h"
#include "velmora/StreamDriver.h"

namespace velmora::sim {

class AspPortDriver : public StreamDriver {
public:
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

private:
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
};

} // namespace velmora::sim
