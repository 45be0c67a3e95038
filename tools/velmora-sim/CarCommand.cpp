/*
 * Plays the part of the car's drivers towards a running shell by setting named events, and can
 * wait for events the shell sets. Run stores the root in the platform configuration before an
 * event is opened, then picks the action from the first word. Signal does the setting for
 * rearview, usbhub and the driver half of reverse, while the MCU half goes through the caller's
 * SimLine. Run reads words[0] unchecked, so Handles must have accepted the words.
 */
#include "CarCommand.h"

#include <cstdlib>

#include "velmora/PlatformConfig.h"
#include "windows.h"

namespace {

// Event data for reverse gear on and off, sent with the same event as the rearview command.
constexpr unsigned kReverseOn = 0x2222, kReverseOff = 0x3333;
constexpr unsigned kDefaultWaitMs = 5000;
// Names a driver of the unit may signal; nothing else is opened from the command line.
// The ones the shell sets for others; waiting on one the shell waits on would take its signal.
const char* const kWaitable[] = {"EVT_REARVIEW_FEEDBACK_NOTIFY",
                                 "DYNAMIC_TRACK_ANGLE_DATA_EVENT",
                                 "EVT_UI_LAUNCHED",
                                 "TOUCH_EVENT_ENABLE_GFX_NAME",
                                 "VEHICLE_INFO_EVENT",
                                 "EVT_GSTREAMER_READY"};

// Nine digits at most keep the value (up to 999999999) within a 32-bit unsigned. Signs and blanks
// are refused, and value is left alone on false, so a default stored there survives.
bool Decimal(const std::string& text, unsigned* value) {
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    *value = static_cast<unsigned>(std::strtoul(text.c_str(), nullptr, 10));
    return true;
}

} // namespace

// For "event", the second word must be "wait". Such a line also satisfies EventCommand::Handles,
// so which class serves it depends on which is asked first.
bool CarCommand::Handles(const std::vector<std::string>& words) {
    return !words.empty() && (words[0] == "rearview" || words[0] == "reverse" || words[0] == "usbhub" ||
                              (words[0] == "event" && words.size() > 1 && words[1] == "wait"));
}

// Digits are read in base 16 with or without the prefix: "2222" and "0x2222" both give 8738 in
// decimal. Eight digits at most fit 32 bits, and a bare "0x" is refused because no digits remain.
bool CarCommand::Code(const std::string& text, unsigned* code) {
    std::string digits = text.rfind("0x", 0) == 0 || text.rfind("0X", 0) == 0 ? text.substr(2) : text;
    if (digits.empty() || digits.size() > 8 ||
        digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    *code = static_cast<unsigned>(std::strtoul(digits.c_str(), nullptr, 16));
    return true;
}

// Opens the named event, or creates it when nobody has yet, and sets it once. Returns the exit
// code, which Run and Reverse pass on.
int CarCommand::Signal(const char16_t* name, unsigned data, bool withData, std::ostream& err) {
    HANDLE event = CreateEvent(nullptr, FALSE, FALSE, name);
    if (!event) {
        err << "velmora-sim: cannot open the event\n";
        return 1;
    }
    // The data goes in before the event is set, since a waiter may wake at once and read it.
    // Without withData the event's data is not touched.
    if (withData)
        SetEventData(event, data);
    SetEvent(event);
    CloseHandle(event);
    return 0;
}

int CarCommand::Run(const std::string& root, const std::vector<std::string>& words, std::ostream& out,
                    std::ostream& err, const SimLine& simLine) {
    velmora::Config().root = root;
    unsigned code = 0;
    if (words[0] == "rearview") {
        if (words.size() != 2 || !Code(words[1], &code)) {
            err << "usage: velmora-sim ROOT rearview CODE (hexadecimal, e.g. 2222)\n";
            return 2;
        }
        return Signal(u"EVT_REARVIEW_NOTIFY", code, true, err);
    }
    if (words[0] == "usbhub") {
        if (words.size() != 1) {
            err << "usage: velmora-sim ROOT usbhub\n";
            return 2;
        }
        return Signal(u"USB_HUB_ATTACHED_EVENT", 0, false, err);
    }
    if (words[0] == "reverse")
        return Reverse(words, err, simLine);
    // What is left after the three words above is "event wait", as Handles lets nothing else
    // through.
    return WaitEvent(words, out, err);
}

// The driver's report and the MCU's item, or both (the driver first, as its path is the faster).
int CarCommand::Reverse(const std::vector<std::string>& words, std::ostream& err, const SimLine& simLine) {
    // The size test guards words[1], because the count is validated further down.
    bool on = words.size() >= 2 && words[1] == "on";
    std::string path = words.size() == 3 ? words[2] : "";
    if (words.size() < 2 || words.size() > 3 || (!on && words[1] != "off") ||
        (path != "" && path != "driver" && path != "mcu")) {
        err << "usage: velmora-sim ROOT reverse on|off [driver|mcu]\n";
        return 2;
    }
    // An empty path takes both branches: "reverse on" sets the event with 0x2222, then sends "mcu
    // item 7 1". "reverse off driver" sets it with 0x3333 and stops there. If the event cannot be
    // opened, the MCU line is not sent.
    if (path != "mcu") {
        int code = Signal(u"EVT_REARVIEW_NOTIFY", on ? kReverseOn : kReverseOff, true, err);
        if (code != 0)
            return code;
    }
    if (path != "driver")
        return simLine(std::string("mcu item 7 ") + (on ? "1" : "0"));
    return 0;
}

// Prints the event's data once it is set, or fails after MS.
int CarCommand::WaitEvent(const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
    unsigned ms = kDefaultWaitMs;
    bool known = false;
    for (const char* name : kWaitable)
        known = known || (words.size() >= 3 && words[2] == name);
    // Decimal stands last because it also stores the wait in ms. It runs once the name and the
    // word count have passed, and without a fourth word the default of 5000 stays.
    if (words.size() < 3 || words.size() > 4 || !known || (words.size() == 4 && !Decimal(words[3], &ms))) {
        err << "usage: velmora-sim ROOT event wait NAME [MS], NAME one of:";
        for (const char* name : kWaitable)
            err << " " << name;
        err << "\n";
        return 2;
    }
    std::u16string name = velmora::Utf8ToUtf16(words[2]);
    // The event resets itself, so a wait that succeeds uses up the signal. One that was set
    // beforehand ends the wait at once.
    HANDLE event = CreateEvent(nullptr, FALSE, FALSE, name.c_str());
    if (!event) {
        err << "velmora-sim: cannot open " << words[2] << "\n";
        return 1;
    }
    DWORD result = WaitForSingleObject(event, ms);
    // Read while the handle is still open. The value is printed in decimal after a successful wait
    // and dropped after a timeout.
    DWORD data = GetEventData(event);
    CloseHandle(event);
    if (result != WAIT_OBJECT_0) {
        err << "velmora-sim: " << words[2] << " was not set within " << ms << " ms\n";
        return 1;
    }
    out << data << "\n";
    return 0;
}
