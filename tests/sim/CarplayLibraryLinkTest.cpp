// The library stand-in's link to the phone: it connects to the service's socket and turns each of the
// phone's messages into its init record's callback, answering the questions with what the shell says;
// a message it does not know, or one with words missing or malformed, is logged and calls nothing.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "carplayapi.h"
#include "sim/carplay/link/CarplayLinkPaths.h"
#include "sim/frame/UnixSocket.h"
#include "velmora/PlatformConfig.h"
#include "velmora/PrivateFolder.h"

namespace {

// Held by Called for each append and by the test for each look at g_calls. Nothing empties the
// list, so a further test in this program would start with the calls this one left.
std::mutex g_lock;
std::condition_variable g_changed;
std::vector<std::string> g_calls;

void Called(const std::string& call) {
    std::lock_guard<std::mutex> g(g_lock);
    g_calls.push_back(call);
    g_changed.notify_all();
}

// Waits up to ten seconds for at least count calls. The predicate is checked before sleeping, so
// calls that came earlier count and no wake-up is missed. More calls than asked for also pass, so
// the caller has to compare the list itself.
bool CalledWithin(size_t count) {
    std::unique_lock<std::mutex> g(g_lock);
    return g_changed.wait_for(g, std::chrono::seconds(10), [count] { return g_calls.size() >= count; });
}

// The lambdas capture nothing, as they must to become plain function pointers, and so report
// through the globals. Members not set here stay null from the zeroed record.
CarPlayInitRecord RecordOfCallbacks(void* context) {
    CarPlayInitRecord r = {};
    r.pfnConnectState = [](void*, int v) { Called("connect " + std::to_string(v)); };
    r.pConnectStateContext = context;
    // Keeps the first and sixth numbers only: "modes 1 2 0 0 0 1" is recorded as "modes 1 1".
    r.pfnModesChanged = [](void*, const int32_t* m) {
        Called("modes " + std::to_string(m[0]) + " " + std::to_string(m[5]));
    };
    r.pModesChangedContext = context;
    // Turned into a whole percentage so the text compares exactly: 0.25 becomes 25.
    r.pfnDuckStatus = [](void*, double, double level) { Called("duck " + std::to_string(int(level * 100))); };
    r.pDuckStatusContext = context;
    r.pfnDisableBluetooth = [](void*, const BYTE* a) { Called("disable-bt " + std::to_string(a[5])); };
    r.pDisableBluetoothContext = context;
    r.pfnSetTimeFromPhone = [](void*, DWORD low, DWORD high) {
        Called("time " + std::to_string(low) + " " + std::to_string(high));
    };
    r.pSetTimeFromPhoneContext = context;
    // Makes no entry in g_calls, so the question is not among the five calls waited for; its 1 is
    // seen in the answer on the socket.
    r.pfnGetDriveSide = [](void*, int* out) { *out = 1; };
    r.pGetDriveSideContext = context;
    return r;
}

} // namespace

TEST(CarplayLibraryLink, EachMessageCallsItsCallbackAndBadOnesAreLoggedAndIgnored) {
    char tmpl[] = "/tmp/velmora-carplay-link-XXXXXX";
    const std::string root = mkdtemp(tmpl);
    velmora::Config().root = root;
    ASSERT_FALSE(velmora::PrivateFolder::Ensure(root).empty());
    // Any program will do for the service: the test holds its socket.
    std::filesystem::create_directories(root + "/Windows");
    for (const char* name : {"CarPlayService.exe", "CarPlayClient.exe"})
        std::filesystem::copy_file("/bin/true", root + "/Windows/" + name);
    std::string error;
    // The socket listens before CarplayAPIInit, so the library finds it there when it connects.
    const int listener =
        velmora::sim::UnixSocket::Listen(velmora::sim::CarplayLinkPaths::ServiceSocket(root), 1, &error);
    ASSERT_GE(listener, 0) << error;

    int context = 0;
    CarPlayInitRecord record = RecordOfCallbacks(&context);
    record.pszServiceProgram = u"\\Windows\\CarPlayService.exe";
    record.pszClientProgram = u"\\Windows\\CarPlayClient.exe";
    ASSERT_NE(CarplayAPIInit(&record), 0);
    int state = 0;
    ASSERT_EQ(CarplayAPIWaitServerInit(-1, &state, 0, 0), 0);
    EXPECT_EQ(state, 1);
    // poll bounds the wait to ten seconds; accept alone would block for good if no connection
    // came.
    pollfd p{listener, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 10000), 1);
    const int link = accept(listener, nullptr, nullptr);
    ASSERT_GE(link, 0);

    // The five bad lines go first. Were one of them to reach a callback, its entry would stand
    // among or before the good ones and break the exact comparison below.
    const char* lines = "modes 1 2\n"             // five words short
                        "duck loud\n"             // no number
                        "disable-bt 0011223344\n" // five bytes
                        "time 4294967296 0\n"     // above 32 bits
                        "unknown 1\n"
                        "connect 1\n"
                        "modes 1 2 0 0 0 1\n"
                        "duck 0.25\n"
                        "disable-bt 0011223344AB\n"
                        "time 4294967295 1\n"
                        "ask drive-side\n";
    // With MSG_NOSIGNAL a closed link makes send fail, and so the assertion, instead of ending the
    // test program with SIGPIPE.
    ASSERT_EQ(send(link, lines, strlen(lines), MSG_NOSIGNAL), static_cast<ssize_t>(strlen(lines)));
    ASSERT_TRUE(CalledWithin(5));
    {
        std::lock_guard<std::mutex> g(g_lock);
        // The sixth byte, AB, reads as 171, and 4294967295 is the largest value a DWORD holds.
        EXPECT_EQ(g_calls, (std::vector<std::string>{"connect 1", "modes 1 1", "duck 25", "disable-bt 171",
                                                     "time 4294967295 1"}));
    }
    std::string answer;
    char c = 0;
    // Reads one byte at a time up to the newline, and also stops when the link closes or fails.
    while (answer.find('\n') == std::string::npos && recv(link, &c, 1, 0) == 1)
        answer += c;
    EXPECT_EQ(answer, "drive-side 1\n");

    std::ifstream in(root + "/.velmora/carplay-calls.log");
    std::stringstream calls;
    calls << in.rdbuf();
    // Each text ends in its newline, so "modes 1 2" cannot be found inside the longer, valid modes
    // line.
    for (const char* ignored :
         {"modes 1 2\n", "duck loud\n", "disable-bt 0011223344\n", "time 4294967296 0\n", "unknown 1\n"})
        EXPECT_NE(calls.str().find(std::string("CarplayAPI ignored from the phone: ") + ignored),
                  std::string::npos)
            << ignored;
    close(link);
    close(listener);
    std::filesystem::remove_all(root);
}
