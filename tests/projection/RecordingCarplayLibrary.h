// The CarPlay library played by the test: each call kept as a line ("ChangeResourceMode 1 4 0 0 0 0"),
// with answers the test sets, and the record Init was given.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "projection/ICarplayLibrary.h"

// Takes the CarPlay library's place for as long as it lives: the constructor puts it in use and
// the destructor sets null instead. Most methods turn their arguments into one line of text, hand
// it to Add, which appends it under m_lock, and return 0 or an answer the test has set in a public
// field. PASCD reports are kept as structures instead of lines, and iperf arguments are kept
// beside their line. The test reads the lines back through Calls or Take.
class RecordingCarplayLibrary : public ICarplayLibrary {
public:
    RecordingCarplayLibrary() { ICarplayLibrary::Use(this); }
    ~RecordingCarplayLibrary() override { ICarplayLibrary::Use(nullptr); }

    // These answers are read without m_lock, so set them before another thread can call in.
    std::string version = "CarPlayAPI 0.2.16";
    int initResult = 1;
    int testModeResult = 0;
    int switchResult = 0;
    std::string sessionAddress;
    std::string serverAddress;
    // Null until Init; then the caller's own pointer, not a copy, so it can be read only while
    // that record lives.
    const CarPlayInitRecord* record = nullptr;
    std::vector<CarPlayPASCD> reports;
    std::vector<std::vector<std::u16string>> iperfRuns;

    std::vector<std::string> Calls() {
        std::lock_guard<std::mutex> g(m_lock);
        return m_calls;
    }
    // Reads and empties the list under one lock, so a call arriving meanwhile lands in this result
    // or the next, never in neither.
    std::vector<std::string> Take() {
        std::lock_guard<std::mutex> g(m_lock);
        return std::exchange(m_calls, {});
    }
    size_t ReportCount() {
        std::lock_guard<std::mutex> g(m_lock);
        return reports.size();
    }
    // Returns a copy, since a later report may move the vector's storage; at() throws when i is
    // not below ReportCount().
    CarPlayPASCD Report(size_t i) {
        std::lock_guard<std::mutex> g(m_lock);
        return reports.at(i);
    }

    int GetVersion(char* pszBuffer, int size) override {
        Add("GetVersion");
        // Cuts to size - 1 characters and a terminator: 8 bytes receive "CarPlay".
        snprintf(pszBuffer, static_cast<size_t>(size), "%s", version.c_str());
        return 0;
    }
    int Init(const CarPlayInitRecord* pRecord) override {
        Add("Init");
        record = pRecord;
        return initResult;
    }
    int WaitServerInit(int timeoutMs, int* pState) override {
        Add("WaitServerInit " + std::to_string(timeoutMs));
        *pState = 1;
        return 0;
    }
    int LimitedUI(BOOL b) override { return Add("LimitedUI " + std::to_string(b)); }
    int SetNightMode(BOOL b) override { return Add("SetNightMode " + std::to_string(b)); }
    int ChangeResourceMode(int r, int t, int a, int b, int c, int d) override {
        return Add("ChangeResourceMode " + Join({r, t, a, b, c, d}));
    }
    int ChangeAppState(int a, int b, int c, const char* pszReason) override {
        // A null reason still leaves the separating space at the end: "ChangeAppState 1 2 3 ".
        return Add("ChangeAppState " + Join({a, b, c}) + " " + (pszReason ? pszReason : ""));
    }
    int RequestUI(const char* pszUrl) override { return Add("RequestUI \"" + std::string(pszUrl) + "\""); }
    int ShowWindow(int show) override { return Add("ShowWindow " + std::to_string(show)); }
    int RequestSiri(int action) override { return Add("RequestSiri " + std::to_string(action)); }
    // The BYTE is promoted to int, so it is logged as a number, not as a character.
    int ButtonKey(BYTE buttons) override { return Add("ButtonKey " + std::to_string(buttons)); }
    int PhoneKey(DWORD keys) override { return Add("PhoneKey " + std::to_string(keys)); }
    int SendPASCD(const CarPlayPASCD* pReport) override {
        std::lock_guard<std::mutex> g(m_lock);
        reports.push_back(*pReport);
        return 0;
    }
    int SwitchDevice(int port) override {
        Add("SwitchDevice " + std::to_string(port));
        return switchResult;
    }
    int SwitchHost(int port) override {
        Add("SwitchHost " + std::to_string(port));
        return switchResult;
    }
    int TestMode(int target) override {
        Add("TestMode " + std::to_string(target));
        return testModeResult;
    }
    int SetTestMode(int port, int index) override { return Add("SetTestMode " + Join({port, index})); }
    int ConnectTester(char*, int length) override { return Add("ConnectTester " + std::to_string(length)); }
    int Restart() override { return Add("Restart"); }
    int StartH264Test(const char* a, const char* b) override {
        return Add(std::string("StartH264Test ") + a + " " + b);
    }
    int StringToSockAddr(const char* pszText, void* pSockAddr, int size, int*) override {
        Add(std::string("StringToSockAddr ") + pszText + " " + std::to_string(size));
        std::string text = pszText;
        // The colon is looked for first, so text with both a colon and dots gives 23, not 2; text
        // with neither fails with -1.
        uint16_t family = text.find(':') != std::string::npos   ? 23
                          : text.find('.') != std::string::npos ? 2
                                                                : 0;
        if (!family)
            return -1;
        // Only the first two bytes are written; the rest of the caller's buffer keeps its
        // contents.
        memcpy(pSockAddr, &family, 2);
        return 0;
    }
    int GetSessionAddress(char* pszBuffer, int size) override {
        Add("GetSessionAddress " + std::to_string(size));
        // An empty address is the failure case: -1, with the buffer untouched but the call already
        // logged.
        if (sessionAddress.empty())
            return -1;
        snprintf(pszBuffer, static_cast<size_t>(size), "%s", sessionAddress.c_str());
        return 0;
    }
    int GetServerAddress(char* pszBuffer, int size) override {
        Add("GetServerAddress " + std::to_string(size));
        if (serverAddress.empty())
            return -1;
        snprintf(pszBuffer, static_cast<size_t>(size), "%s", serverAddress.c_str());
        return 0;
    }
    int IperfStart(int argc, const WCHAR* const* argv, HANDLE* phIperf) override {
        std::vector<std::u16string> args(argv, argv + argc);
        {
            // The block ends the lock before Add takes the same non-recursive mutex; holding it
            // across that call would deadlock.
            std::lock_guard<std::mutex> g(m_lock);
            iperfRuns.push_back(args);
        }
        *phIperf = reinterpret_cast<HANDLE>(static_cast<intptr_t>(iperfRuns.size()));
        return Add("IperfStart " + std::to_string(argc));
    }

private:
    // Takes m_lock itself, so no caller may hold it. The constant 0 lets a method log and report
    // success in one return.
    int Add(const std::string& line) {
        std::lock_guard<std::mutex> g(m_lock);
        m_calls.push_back(line);
        return 0;
    }
    // Puts a space before each number but the first: {1, 4, 0} becomes "1 4 0".
    static std::string Join(std::initializer_list<int> words) {
        std::string out;
        for (int w : words)
            out += (out.empty() ? "" : " ") + std::to_string(w);
        return out;
    }

    std::mutex m_lock;
    std::vector<std::string> m_calls;
};
