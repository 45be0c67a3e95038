/*
 * Keeps three small settings files in the given folder, each with a reader and a writer that must
 * agree on its format. Readers open the file anew at every call, so a change takes effect at the
 * next one, and they fall back to defaults when the folder or file is absent.
 */
#include "CarplayTestSettings.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "velmora/PrivateFolder.h"

namespace velmora::sim::carplay {

namespace {

constexpr const char* kTester = "/carplay-tester";
constexpr const char* kTestMode = "/carplay-testmode";
constexpr const char* kSession = "/carplay-session";
constexpr const char* kNoSession = "none";

// The inner block closes the stream, so the text is on file before Restrict is applied.
bool Write(const std::string& path, const std::string& text) {
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out)
            return false;
    }
    return velmora::PrivateFolder::Restrict(path);
}

// Removing a file that does not exist sets no error, so lifting a refusal twice succeeds.
bool Remove(const std::string& path) {
    std::error_code error;
    std::filesystem::remove(path, error);
    return !error;
}

} // namespace

CarplayTestSettings::Tester CarplayTestSettings::ReadTester(const std::string& folder) {
    Tester tester;
    std::ifstream in(folder.empty() ? std::string() : folder + kTester, std::ios::binary);
    std::string head;
    if (!in || !std::getline(in, head))
        return tester;
    std::istringstream words(head);
    std::string kind;
    words >> kind;
    if (kind == "error")
        words >> tester.error;
    // The head line is "text 250" or "error -3 250": the delay comes after the kind, or after the
    // code for an error.
    words >> tester.delayMs;
    // Only delays from 0 to 60000 ms count; 60001 becomes no delay.
    if (tester.delayMs < 0 || tester.delayMs > 60000)
        tester.delayMs = 0;
    // Everything after the head line is the report, so it may hold newlines of its own.
    std::ostringstream rest;
    rest << in.rdbuf();
    tester.report = kind == "error" ? std::string() : rest.str();
    return tester;
}

bool CarplayTestSettings::WriteTester(const std::string& folder, const Tester& tester) {
    const std::string head = tester.error ? "error " + std::to_string(tester.error) : std::string("text");
    return Write(folder + kTester, head + " " + std::to_string(tester.delayMs) + "\n" +
                                       (tester.error ? std::string() : tester.report));
}

bool CarplayTestSettings::TestModeRefused(const std::string& folder) {
    std::ifstream in(folder.empty() ? std::string() : folder + kTestMode);
    std::string word;
    return in >> word && word == "refuse";
}

bool CarplayTestSettings::WriteTestMode(const std::string& folder, bool refuse) {
    return refuse ? Write(folder + kTestMode, "refuse\n") : Remove(folder + kTestMode);
}

std::optional<std::string> CarplayTestSettings::Session(const std::string& folder) {
    std::ifstream in(folder.empty() ? std::string() : folder + kSession);
    std::string word;
    // No file or no word leaves the choice to the caller, whereas "none" gives an empty address
    // that overrides the phone's.
    if (!(in >> word))
        return std::nullopt;
    return word == kNoSession ? std::string() : word;
}

bool CarplayTestSettings::WriteSession(const std::string& folder, const std::string& address) {
    return Write(folder + kSession, (address.empty() ? std::string(kNoSession) : address) + "\n");
}

} // namespace velmora::sim::carplay
