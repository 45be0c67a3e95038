// The MCU's FM/AM tuner, a pure model: fed the shell's command frames and the time, it changes the
// MCU's items and answers with item reports. Tune, step and seek answer at once; a scan walks the
// band upwards at 10 ms a step and reports each station it stops on. On FM it answers the RDS and
// signal queries (66, 67, 73, 74, 75) with the long items 0x94-0x98; tune mode 3 measures a
// frequency without leaving the tuned one, 4 tunes and reports it, 5 takes RDS from it until the
// next tune.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "sim/mcu/TunerAir.h"
#include "sim/mcu/TunerPlan.h"
#include "sim/mcu/TunerRds.h"

namespace velmora::sim {

class McuTuner {
public:
    using Report = std::pair<uint8_t, uint8_t>; // item, value: one item frame
    using Items = std::array<uint8_t, 256>;
    // An item with a frame of its own layout: its id and the bytes after it.
    struct LongReport {
        uint8_t item;
        std::vector<uint8_t> body;
    };

    static constexpr uint8_t kFmStopLevel = 23, kAmStopLevel = 45; // what command 55 restores
    static constexpr uint64_t kScanStepMs = 10;

    // Takes the MCU's items and puts the tuner's start into them: region 0, FM 87.5 MHz.
    explicit McuTuner(Items& items);

    // A command of the shell's; the reports it causes now.
    std::vector<Report> OnCommand(uint8_t id, uint8_t value, uint64_t nowMs);
    // The long reports the last commands caused, in order; taken once.
    std::vector<LongReport> TakeLongReports();
    // The reports of a scan that have come due by now.
    std::vector<Report> Advance(uint64_t nowMs);
    bool Scanning() const { return m_scanning; }

    // The unit's own knob: tunes khz in the region's plan, changing band when it lies in the other;
    // false with a reason, changing nothing, when neither band of the plan holds it.
    bool Knob(uint32_t khz, uint64_t nowMs, std::vector<Report>* reports, std::string* error);

    TunerAir& Air() { return m_air; }
    TunerRds& Rds() { return m_rds; }
    // Loads an air (TunerAir::Load); the level and sound items then follow it silently.
    bool LoadAir(const std::string& text, std::string* error);
    // The level and sound items follow a change of the air, without a report.
    void Refresh();
    // "region 0", "band fm", "fm 87500 kHz", ..., one fact a line.
    std::vector<std::string> Status() const;
    // Each tuner action with the time it came: "1200 tune fm 95300 level 82 stereo".
    const std::vector<std::string>& Log() const { return m_log; }
    void ClearLog() { m_log.clear(); }

private:
    int Band() const { return m_items[129] ? 1 : 0; }
    int Region() const { return m_items[16]; }
    const TunerBand& Plan(int band) const { return m_plan.Band(band); }
    uint8_t StopLevel(int band) const { return m_items[band ? 55 : 54]; }
    const AirStation* Heard(int band, uint32_t hz) const;
    bool Stops(int band, uint32_t hz) const; // heard at or above the stop level

    // Sets the band's frequency (snapped to the plan) and reports 131, 132, 56, 19.
    void Tune(uint32_t hz, std::vector<Report>* out, uint64_t nowMs, const char* how);
    void Put(uint8_t item, uint8_t value, std::vector<Report>* out);
    void Region(uint8_t region, std::vector<Report>* out, uint64_t nowMs);
    void Seek(bool up, std::vector<Report>* out, uint64_t nowMs);
    void StartScan(std::vector<Report>* out, uint64_t nowMs);
    void EndScan(bool tuneFound, std::vector<Report>* out, uint64_t nowMs);
    void Note(uint64_t nowMs, const std::string& what);
    void TuneMode(uint32_t hz, std::vector<Report>* out, uint64_t nowMs);
    void RdsQuery(uint8_t id, uint64_t nowMs, std::vector<Report>* out);
    void Long(uint8_t item, std::vector<uint8_t> body) { m_long.push_back({item, std::move(body)}); }

    Items& m_items;
    TunerAir m_air;
    TunerRds m_rds;
    std::vector<LongReport> m_long;
    TunerPlan m_plan = TunerPlan::Of(0);
    uint32_t m_hz[2] = {87500000, 522000}; // each band's frequency
    uint8_t m_tuneMode = 0, m_tuneHigh = 0;
    // the scan
    bool m_scanning = false;
    uint64_t m_scanStartMs = 0;
    size_t m_scanPlace = 0; // the next place to walk
    uint32_t m_scanFrom = 0, m_scanFirst = 0;
    std::vector<std::string> m_log;
};

} // namespace velmora::sim
