/*
 * Models the tuner as state moved along by commands and the clock: OnCommand acts on one command,
 * Advance walks a scan on, and both return the item reports now due. Band, region, stop levels and
 * busy state live in the MCU's item array, where Put stores a value and reports it in one step.
 * Reported frequency changes go through Tune, which snaps to the region's plan. Long answers
 * gather aside until TakeLongReports. A scan moves only when Advance is called, on the same clock
 * as OnCommand.
 */
#include "sim/mcu/McuTuner.h"

namespace velmora::sim {
namespace {

constexpr uint8_t kUp = 225, kDown = 224;
constexpr uint8_t kBusyScan = 3, kBusySeek = 4;

// The two parts of a frequency as commands 62/63 and items 131/132 (and 58/59) carry it.
std::pair<uint8_t, uint8_t> Parts(int band, uint32_t hz) {
    // AM splits into hundreds of kHz and the kHz left, so 522000 Hz is 5 and 22; FM into MHz and
    // units of 10 kHz, so 87500000 Hz is 87 and 50. FromParts must stay the inverse.
    if (band)
        return {static_cast<uint8_t>(hz / 100000), static_cast<uint8_t>(hz / 1000 % 100)};
    return {static_cast<uint8_t>(hz / 1000000), static_cast<uint8_t>(hz / 10000 % 100)};
}

uint32_t FromParts(int band, uint8_t high, uint8_t low) {
    return band ? high * 100000u + low * 1000u : high * 1000000u + low * 10000u;
}

std::string Khz(int band, uint32_t hz) {
    return std::string(band ? "am " : "fm ") + std::to_string(hz / 1000);
}

} // namespace

// Writes the items directly, so the start values cause no reports. Region and band come first
// because Refresh looks up the station by them. The items are held by reference and must outlive
// the tuner.
McuTuner::McuTuner(Items& items) : m_items(items) {
    m_items[16] = 0;
    m_items[129] = 0;
    m_items[54] = kFmStopLevel;
    m_items[55] = kAmStopLevel;
    auto [high, low] = Parts(0, m_hz[0]);
    m_items[131] = high;
    m_items[132] = low;
    Refresh();
}

const AirStation* McuTuner::Heard(int band, uint32_t hz) const {
    // Half the plan's step goes along, rounded up when the step is odd: 9000 Hz gives 4500.
    // Callers must expect null, which means nothing is heard.
    return m_air.Heard(band, hz, Plan(band).stepHz / 2 + (Plan(band).stepHz % 2), Region());
}

bool McuTuner::Stops(int band, uint32_t hz) const {
    const AirStation* s = Heard(band, hz);
    // The test above 0 matters when the stop level is 0: without it a station of level 0 would
    // stop a seek or scan.
    return s && s->level > 0 && s->level >= StopLevel(band);
}

void McuTuner::Put(uint8_t item, uint8_t value, std::vector<Report>* out) {
    m_items[item] = value;
    out->push_back({item, value});
}

void McuTuner::Note(uint64_t nowMs, const std::string& what) {
    m_log.push_back(std::to_string(nowMs) + " " + what);
}

void McuTuner::Tune(uint32_t hz, std::vector<Report>* out, uint64_t nowMs, const char* how) {
    const int band = Band();
    const TunerBand& plan = Plan(band);
    // Snapped first, so that the reports, the level and the log speak of the place in the plan and
    // not of the frequency asked for.
    m_hz[band] = plan.At(plan.Nearest(hz));
    m_rds.Retuned(nowMs);
    auto [high, low] = Parts(band, m_hz[band]);
    Put(131, high, out);
    Put(132, low, out);
    const AirStation* s = Heard(band, m_hz[band]);
    Put(56, static_cast<uint8_t>(s ? s->level : 0), out);
    Put(19, s ? (s->stereo ? 1 : 2) : 0, out);
    if (how)
        Note(nowMs,
             std::string(how) + " " + Khz(band, m_hz[band]) +
                 (s ? " level " + std::to_string(s->level) + (s->stereo ? " stereo" : " mono") : " nothing"));
}

std::vector<McuTuner::Report> McuTuner::OnCommand(uint8_t id, uint8_t value, uint64_t nowMs) {
    std::vector<Report> out;
    m_air.Tick(nowMs);
    // Brings items 56 and 19 up to the air of this moment, since a command that doesn't tune would
    // leave them at older values.
    Refresh();
    // A new tuning ends a scan under way where it is.
    if (m_scanning && (id == 31 || id == 58 || id == 60 || id == 61 ||
                       (id == 63 && (m_tuneMode == 1 || m_tuneMode == 4)) || (id == 59 && value != 1)))
        EndScan(false, &out, nowMs);
    switch (id) {
    case 31:
        Region(value, &out, nowMs);
        break;
    case 53:
    case 54:
        // Command and item numbers are one apart: command 53 sets item 54, FM's level, and command
        // 54 sets item 55, AM's.
        Put(id == 53 ? 54 : 55, value, &out);
        Note(nowMs, std::string("stop level ") + (id == 53 ? "fm " : "am ") + std::to_string(value));
        break;
    case 55:
        Put(54, kFmStopLevel, &out);
        Put(55, kAmStopLevel, &out);
        Note(nowMs, "stop levels restored");
        break;
    case 58:
        Put(129, value ? 1 : 0, &out);
        Note(nowMs, value ? "band am" : "band fm");
        // Item 129 is already switched, so this tunes the new band to the frequency it last had.
        Tune(m_hz[Band()], &out, nowMs, "tune");
        break;
    case 59:
        if (value == 1 && !m_scanning)
            StartScan(&out, nowMs);
        break;
    case 60:
        if (value == kUp || value == kDown)
            Seek(value == kUp, &out, nowMs);
        break;
    case 61:
        if (value == kUp || value == kDown) {
            const TunerBand& plan = Plan(Band());
            size_t place = plan.Nearest(m_hz[Band()]), places = plan.Places();
            // Wraps at both ends. Adding places before taking 1 away keeps the unsigned value from
            // going below zero: with 206 places, down from 0 gives 205.
            place = value == kUp ? (place + 1) % places : (place + places - 1) % places;
            Tune(plan.At(place), &out, nowMs, value == kUp ? "step up" : "step down");
        }
        break;
    case 64:
        Put(60, value ? 1 : 0, &out);
        Note(nowMs, value ? "pause" : "play");
        break;
    // 65 and 62 only store their value and 63 acts on them, so 63 must come last. On FM, 65 = 1,
    // 62 = 95 and 63 = 30 ask for 95300000 Hz.
    case 65:
        m_tuneMode = value;
        break;
    case 62:
        m_tuneHigh = value;
        break;
    case 63:
        TuneMode(FromParts(Band(), m_tuneHigh, value), &out, nowMs);
        break;
    case 66:
    case 67:
    case 73:
    case 74:
    case 75:
        RdsQuery(id, nowMs, &out);
        break;
    default:
        break; // 35, 57, 69..72 and the rest are only recorded
    }
    return out;
}

// 1 tunes; on FM 3 measures, 4 tunes as an AF jump and 5 takes RDS from the frequency.
void McuTuner::TuneMode(uint32_t hz, std::vector<Report>* out, uint64_t nowMs) {
    if (m_tuneMode == 1) {
        Tune(hz, out, nowMs, "tune");
        return;
    }
    if (Band() != 0)
        return;
    switch (m_tuneMode) {
    case 3:
        m_rds.Measure(hz);
        break;
    case 4:
        Tune(hz, out, nowMs, "af jump");
        break;
    case 5:
        m_rds.TakeFrom(hz, nowMs);
        Note(nowMs, "rds from " + Khz(0, hz));
        break;
    default:
        break;
    }
}

void McuTuner::RdsQuery(uint8_t id, uint64_t nowMs, std::vector<Report>* out) {
    // 0 stands for AM, where no station is looked up; the queries are still answered, with level 0
    // and no group waiting.
    const uint32_t tuned = Band() ? 0 : m_hz[0];
    const uint32_t source = m_rds.Source(tuned), measured = m_rds.Measured(tuned);
    const AirStation* s = tuned ? Heard(0, source) : nullptr;
    const AirStation* m = tuned ? Heard(0, measured) : nullptr;
    const int level = m ? m->level : 0;
    auto word = [](std::vector<uint8_t>* body, uint16_t w) {
        body->push_back(static_cast<uint8_t>(w >> 8));
        body->push_back(static_cast<uint8_t>(w));
    };
    std::vector<uint8_t> body;
    switch (id) {
    case 66: // the signal status word of the measured frequency
        word(&body, static_cast<uint16_t>(0x8000 | level));
        Long(0x94, body);
        break;
    case 67: { // eight values: valid, level, ..., counts
        // The first value counts 100 kHz steps from 87.5 MHz under a set top bit: 95.3 MHz gives
        // 953 - 875 = 78, sent as 0x804E.
        const uint16_t values[8] = {static_cast<uint16_t>(0x8000 | (measured / 100000 - 875)),
                                    static_cast<uint16_t>(level),
                                    0,
                                    0,
                                    0,
                                    0,
                                    0,
                                    1};
        for (uint16_t v : values)
            word(&body, v);
        Long(0x95, body);
        break;
    }
    case 73: {
        const auto group = tuned ? m_rds.TakeGroup(s, source, nowMs) : RdsEncoder::Pack({0, 0, 0, 0}, 0xFF00);
        Long(0x96, std::vector<uint8_t>(group.begin(), group.end()));
        break;
    }
    case 74:
        // This answer fits an ordinary item report, so it goes to out, while the other four
        // queries queue long reports.
        Put(0x97, tuned ? m_rds.Quality(s, source) : 0, out);
        break;
    case 75:
        word(&body, tuned && m_rds.GroupWaits(s, source, nowMs) ? 0x8200 : 0);
        Long(0x98, body);
        break;
    default:
        break;
    }
}

std::vector<McuTuner::LongReport> McuTuner::TakeLongReports() {
    std::vector<LongReport> out;
    out.swap(m_long);
    return out;
}

void McuTuner::Region(uint8_t region, std::vector<Report>* out, uint64_t nowMs) {
    if (region > 15) {
        Note(nowMs, "region " + std::to_string(region) + " refused");
        return;
    }
    Put(16, region, out);
    // A region up to 15 that has no plan is still stored in item 16, while the plan in use stays.
    // Item and plan must both be set before the tuning below, which reads them.
    if (TunerPlan::Has(region))
        m_plan = TunerPlan::Of(region);
    Note(nowMs, "region " + std::to_string(region));
    // Each band's frequency moves into the plan; the band tuned reports where it is now.
    const int other = 1 - Band();
    m_hz[other] = Plan(other).At(Plan(other).Nearest(m_hz[other]));
    Tune(m_hz[Band()], out, nowMs, "tune");
}

void McuTuner::Seek(bool up, std::vector<Report>* out, uint64_t nowMs) {
    const int band = Band();
    const TunerBand& plan = Plan(band);
    const size_t places = plan.Places(), from = plan.Nearest(m_hz[band]);
    Put(9, kBusySeek, out);
    uint32_t found = plan.At(from);
    // Starts beside the current place and looks at the others at most once, wrapping at the band's
    // ends. If none stops it, found keeps the starting place and the tuner reports that again.
    for (size_t n = 1; n < places; ++n) {
        size_t place = up ? (from + n) % places : (from + places - n) % places;
        if (Stops(band, plan.At(place))) {
            found = plan.At(place);
            break;
        }
    }
    Tune(found, out, nowMs, up ? "seek up" : "seek down");
    Put(9, 0, out);
}

void McuTuner::StartScan(std::vector<Report>* out, uint64_t nowMs) {
    m_scanning = true;
    m_scanStartMs = nowMs;
    m_scanPlace = 0;
    m_scanFrom = m_hz[Band()];
    m_scanFirst = 0;
    Put(9, kBusyScan, out);
    Note(nowMs, "scan " + std::string(Band() ? "am" : "fm") + " begins");
}

std::vector<McuTuner::Report> McuTuner::Advance(uint64_t nowMs) {
    std::vector<Report> out;
    m_air.Tick(nowMs);
    if (!m_scanning)
        return out;
    const int band = Band();
    const TunerBand& plan = Plan(band);
    // One place is due at the start and one more after each 10 ms: at 25 ms, 25 / 10 + 1 = 3
    // places. A late call catches up on the places it missed.
    const uint64_t due = (nowMs - m_scanStartMs) / kScanStepMs + 1;
    for (; m_scanning && m_scanPlace < due && m_scanPlace < plan.Places(); ++m_scanPlace) {
        uint32_t hz = plan.At(m_scanPlace);
        if (!Stops(band, hz))
            continue;
        auto [high, low] = Parts(band, hz);
        Put(58, high, &out);
        Put(59, low, &out);
        if (!m_scanFirst)
            m_scanFirst = hz;
        // Logged at the time the place was due, not the time of the call: place 3 is start + 30
        // ms.
        Note(m_scanStartMs + m_scanPlace * kScanStepMs, "scan found " + Khz(band, hz));
    }
    if (m_scanPlace >= plan.Places())
        EndScan(true, &out, nowMs);
    return out;
}

// Must run before the band changes: m_scanFrom belongs to the band that was scanned, and Tune
// works on the band in use. Stopped early, or with no station found, it returns to the frequency
// from before the scan; a full walk tunes the first station found. Item 9 falls to 0 after the
// tuning's reports.
void McuTuner::EndScan(bool tuneFound, std::vector<Report>* out, uint64_t nowMs) {
    m_scanning = false;
    Note(nowMs, tuneFound ? "scan ends" : "scan stopped");
    Tune(tuneFound && m_scanFirst ? m_scanFirst : m_scanFrom, out, nowMs, "tune");
    Put(9, 0, out);
}

bool McuTuner::LoadAir(const std::string& text, std::string* error) {
    if (!m_air.Load(text, error))
        return false;
    Refresh();
    return true;
}

void McuTuner::Refresh() {
    const AirStation* s = Heard(Band(), m_hz[Band()]);
    m_items[56] = static_cast<uint8_t>(s ? s->level : 0);
    m_items[19] = s ? (s->stereo ? 1 : 2) : 0;
}

bool McuTuner::Knob(uint32_t khz, uint64_t nowMs, std::vector<Report>* reports, std::string* error) {
    const uint32_t hz = khz * 1000;
    int band = Band();
    // The band in use has first claim; the other is tried only when the frequency lies outside it.
    if (!Plan(band).Holds(hz))
        band = 1 - band;
    if (!Plan(band).Holds(hz)) {
        *error = std::to_string(khz) + " kHz lies outside region " + std::to_string(Region()) + "'s plan";
        return false;
    }
    if (m_scanning)
        EndScan(false, reports, nowMs);
    if (band != Band()) {
        Put(129, static_cast<uint8_t>(band), reports);
        Note(nowMs, band ? "band am" : "band fm");
    }
    Tune(hz, reports, nowMs, "knob");
    return true;
}

std::vector<std::string> McuTuner::Status() const {
    const AirStation* s = Heard(Band(), m_hz[Band()]);
    return {
        "region " + std::to_string(Region()),
        std::string("band ") + (Band() ? "am" : "fm"),
        Khz(0, m_hz[0]) + " kHz",
        Khz(1, m_hz[1]) + " kHz",
        "paused " + std::to_string(m_items[60]),
        "stop levels fm " + std::to_string(m_items[54]) + " am " + std::to_string(m_items[55]),
        "busy " + std::to_string(m_items[9]),
        "heard " +
            (s ? std::to_string(s->level) + (s->stereo ? " stereo" : " mono") : std::string("nothing")),
    };
}

} // namespace velmora::sim
