/*
 * Turns the factory menu's test commands into settings on disk through CarplayTestSettings. Run
 * checks the words and writes one setting per call, with Tester handling the longer tester syntax.
 * Nothing is sent to a running program. Exit codes are 0 when written, 1 when the write failed and
 * 2 for bad usage.
 */
#include "CarplayTestCommand.h"

#include <cstdlib>

#include "sim/carplay/CarplayTestSettings.h"

using velmora::sim::carplay::CarplayTestSettings;

namespace {

// The session's peer when "session connect" names no address.
constexpr const char* kPhoneAddress = "127.0.0.2";

int Usage(std::ostream& err) {
    err << "usage: velmora-sim ROOT carplay tester TEXT [MS] | tester error N [MS] | testmode accept|refuse "
           "| "
           "session connect [ADDR] | session disconnect\n";
    return 2;
}

// A whole number, or false.
bool Number(const std::string& text, int* value) {
    char* end = nullptr;
    const long n = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end || n < -2147483647L || n > 2147483647L)
        return false;
    *value = static_cast<int>(n);
    return true;
}

// Turns a backslash followed by "n" into one line feed, so the four characters a\nb become three.
// Other backslashes, including one at the very end, stay as typed.
std::string LineFeeds(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

int Tester(const std::string& folder, const std::vector<std::string>& words, std::ostream& err) {
    CarplayTestSettings::Tester tester;
    // Index where the optional MS would stand: 3 after "tester TEXT", 4 after "tester error N".
    size_t next = 3;
    // With a fourth word, "error" begins an error number, so "tester error 200" is error 200 and
    // not a report with a delay. A lone "tester error" is taken as the report text "error". Zero
    // is refused as an error number.
    if (words.size() >= 4 && words[2] == "error") {
        if (!Number(words[3], &tester.error) || tester.error == 0)
            return Usage(err);
        tester.report.clear();
        next = 4;
    } else if (words.size() >= 3) {
        tester.report = LineFeeds(words[2]);
    } else {
        return Usage(err);
    }
    // At most one word may follow, a delay from 0 to 60000 ms. If it is left out, delayMs keeps
    // the value the settings type starts with.
    if (words.size() > next + 1 ||
        (words.size() == next + 1 &&
         (!Number(words[next], &tester.delayMs) || tester.delayMs < 0 || tester.delayMs > 60000)))
        return Usage(err);
    return CarplayTestSettings::WriteTester(folder, tester) ? 0 : 1;
}

} // namespace

bool CarplayTestCommand::Handles(const std::vector<std::string>& words) {
    return words.size() >= 2 && words[0] == "carplay" &&
           (words[1] == "tester" || words[1] == "testmode" || words[1] == "session");
}

int CarplayTestCommand::Run(const std::string& folder, const std::vector<std::string>& words,
                            std::ostream& err) {
    if (words[1] == "tester")
        return Tester(folder, words, err);
    // The flag passed on means refuse, so "accept" writes false.
    if (words[1] == "testmode" && words.size() == 3 && (words[2] == "accept" || words[2] == "refuse"))
        return CarplayTestSettings::WriteTestMode(folder, words[2] == "refuse") ? 0 : 1;
    if (words[1] == "session" && words.size() <= 4 && words.size() >= 3) {
        if (words[2] == "connect")
            return CarplayTestSettings::WriteSession(folder, words.size() == 4 ? words[3] : kPhoneAddress)
                       ? 0
                       : 1;
        if (words[2] == "disconnect" && words.size() == 3)
            return CarplayTestSettings::WriteSession(folder, "") ? 0 : 1;
    }
    return Usage(err);
}
