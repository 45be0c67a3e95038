/*
 * Binds the "mcu update" commands to the simulated MCU's firmware object. Each handler checks its
 * words first and answers with its usage text, leaving the firmware untouched, when they do not
 * fit. The fault handlers set a field through GetFaults() and then call Save(), in that order, so
 * the save comes after the change. The lambdas keep the McuProtocol by reference, so it must
 * outlive their use in the table.
 */
#include "sim/mcu/McuUpdateCommands.h"

#include <fstream>

namespace velmora::sim {
namespace {

using Args = std::vector<std::string>;

// Accepts exactly one word of one to nine digits. The length test comes before std::stoull, which
// therefore cannot throw for range, and the digit test refuses signs and blanks. *value is already
// written when the limit refuses it (100001 against 100000), so use it only after true.
bool Count(const Args& a, uint64_t limit, uint64_t* value) {
    if (a.size() != 1 || a[0].empty() || a[0].find_first_not_of("0123456789") != std::string::npos ||
        a[0].size() > 9)
        return false;
    *value = std::stoull(a[0]);
    return *value <= limit;
}

// The member pointer picks the counter, so refuse, drop and wrong share one check and one save. 0
// is accepted, and the 100000 limit keeps the cast to int lossless.
CommandReply SetCount(McuProtocol& mcu, const Args& a, const char* usage,
                      int McuFirmwareUpdate::Faults::*field) {
    uint64_t n = 0;
    if (!Count(a, 100000, &n))
        return CommandReply::Error(usage);
    mcu.Firmware().GetFaults().*field = static_cast<int>(n);
    mcu.Firmware().Save();
    return CommandReply::Ok();
}

CommandReply WriteImage(McuProtocol& mcu, const Args& a) {
    if (a.size() != 1 || a[0].empty() || a[0][0] != '/')
        return CommandReply::Error("usage: mcu update image FILE (an absolute path)");
    // A relative path would depend on this process's working directory, hence the leading slash
    // demanded above.
    const auto& image = mcu.Firmware().Image();
    std::ofstream out(a[0], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    // One test covers both steps: after a failed open the stream is already in a failed state and
    // the write does nothing.
    if (!out)
        return CommandReply::Error("cannot write " + a[0]);
    return CommandReply::Ok();
}

} // namespace

void McuUpdateCommands::Register(CommandTable& table, McuProtocol& mcu) {
    table.Add("mcu update status", [&mcu](const Args& a) {
        if (!a.empty())
            return CommandReply::Error("usage: mcu update status");
        return CommandReply::Ok(mcu.Firmware().StatusLines());
    });
    table.Add("mcu update arm", [&mcu](const Args& a) {
        if (!a.empty())
            return CommandReply::Error("usage: mcu update arm");
        mcu.Firmware().Arm();
        return CommandReply::Ok();
    });
    table.Add("mcu update image", [&mcu](const Args& a) { return WriteImage(mcu, a); });
    table.Add("mcu update refuse", [&mcu](const Args& a) {
        // Without a word this sets the answer to an update request and saves nothing; with a
        // number, even 0, it sets the refuse counter instead.
        if (a.empty()) {
            mcu.SetUpdateAnswer(McuProtocol::UpdateAnswer::Refuse);
            return CommandReply::Ok();
        }
        return SetCount(mcu, a, "usage: mcu update refuse [N]", &McuFirmwareUpdate::Faults::refuse);
    });
    table.Add("mcu update drop", [&mcu](const Args& a) {
        return SetCount(mcu, a, "usage: mcu update drop N", &McuFirmwareUpdate::Faults::drop);
    });
    table.Add("mcu update wrong", [&mcu](const Args& a) {
        return SetCount(mcu, a, "usage: mcu update wrong N", &McuFirmwareUpdate::Faults::wrong);
    });
    table.Add("mcu update delay", [&mcu](const Args& a) {
        uint64_t ms = 0;
        if (!Count(a, 60000, &ms))
            return CommandReply::Error("usage: mcu update delay MS (0..60000)");
        mcu.Firmware().GetFaults().delayMs = ms;
        mcu.Firmware().Save();
        return CommandReply::Ok();
    });
    table.Add("mcu update never-ready", [&mcu](const Args& a) {
        if (!a.empty())
            return CommandReply::Error("usage: mcu update never-ready");
        mcu.Firmware().GetFaults().neverReady = true;
        mcu.Firmware().Save();
        return CommandReply::Ok();
    });
}

} // namespace velmora::sim
