/*
 * Runs a real simulator process for each test and talks to it from both ends. The command tool
 * plays the user, and a COM3 handle opened through the device manager plays the shell. Bytes
 * written to the port cross a pty and come back as text from "mcu received"; bytes given to "mcu
 * send" come out of the port. The remaining tests cover the simulator's folder, its error answers
 * and its ways of ending. The simulator must be running before the port is opened.
 */
#include <chrono>
#include <csignal>
#include <fstream>

#include "HandleTable.h"
#include "sim/drivers/OemSectorDriver.h"
#include "sim/frame/LineClient.h"
#include "sim/frame/SimPaths.h"
#include "sim/frame/SimulatorProcess.h"
#include "SimTestRoot.h"
#include "velmora/StreamDriver.h"
#include "windows.h"

using namespace velmora::sim;
namespace fs = std::filesystem;

namespace {

// Gives the first line without its newline, or an empty string if the file is missing or empty.
std::string ReadLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

} // namespace

// Starts a simulator under the test's own root and ends it afterwards. The port is opened only by
// tests that need it, and INVALID_HANDLE_VALUE marks it as closed.
class SimDaemonTest : public SimTestRoot {
protected:
    void SetUp() override {
        SimTestRoot::SetUp();
        std::string error;
        ASSERT_TRUE(m_sim.Start(m_root, &error)) << error;
    }
    // Undoes the setup in reverse: port, simulator, then root. Some tests have already ended the
    // simulator, so Stop is also called on one that is gone.
    void TearDown() override {
        if (m_port != INVALID_HANDLE_VALUE)
            CloseHandle(m_port);
        m_sim.Stop();
        SimTestRoot::TearDown();
    }

    // The shell side, as CreateFile(u"COM3:") reaches it.
    void OpenPort() {
        // 0xC0000000 is GENERIC_READ | GENERIC_WRITE. The device comes back as an object, and the
        // handle table turns it into a handle that ReadFile and WriteFile accept.
        auto object = velmora::DeviceManager::Open(u"COM3:", 0xC0000000u, 0);
        ASSERT_TRUE(object) << "error " << GetLastError();
        m_port = velmora::HandleTable::Insert(object);
        // By the Win32 rules, MAXDWORD in the first two fields with a constant in the third makes
        // a read return as soon as any byte is there, and wait up to 60 seconds for the first.
        COMMTIMEOUTS t{MAXDWORD, MAXDWORD, 60000, 0, 60000}; // bounds only against a hang
        ASSERT_TRUE(SetCommTimeouts(m_port, &t));
    }
    void ClosePort() {
        ASSERT_TRUE(CloseHandle(m_port));
        // Reset so that TearDown does not close the same handle twice.
        m_port = INVALID_HANDLE_VALUE;
    }
    void Write(const std::string& bytes) {
        DWORD written = 0;
        ASSERT_TRUE(WriteFile(m_port, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
        ASSERT_EQ(written, bytes.size());
    }
    // One ReadFile may bring fewer bytes than asked, so it loops. A failure or an empty read ends
    // it early, and the short result then fails the caller's comparison.
    std::string Read(size_t n) {
        std::string got;
        while (got.size() < n) {
            char buf[256];
            DWORD k = 0;
            if (!ReadFile(m_port, buf, static_cast<DWORD>(std::min(sizeof buf, n - got.size())), &k,
                          nullptr) ||
                !k)
                break;
            got.append(buf, k);
        }
        return got;
    }
    // The pty hands bytes on asynchronously: ask until the simulator has them all.
    std::string ReceivedUntil(const std::string& want) {
        std::string all;
        // A bound only against a hang: a loaded machine may hold the pty back for seconds.
        auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < giveUp) {
            Result r = Cli({"mcu", "received"});
            EXPECT_EQ(r.code, 0) << r.err;
            // Each answer holds everything received so far, so the text is rebuilt, not extended.
            // Bursts are joined with a space because the pty may split one write into several.
            all.clear();
            std::istringstream lines(r.out);
            for (std::string line; std::getline(lines, line);)
                all += (all.empty() ? "" : " ") + line;
            if (all == want)
                break;
            usleep(5000);
        }
        return all;
    }

    SimulatorProcess m_sim;
    HANDLE m_port = INVALID_HANDLE_VALUE;
};

TEST_F(SimDaemonTest, LaysOutItsFolder) {
    std::string dir = SimPaths::Dir(m_root);
    // The ready file carries the process id, and the COM3 file the path of the pty behind the
    // port.
    EXPECT_EQ(ReadLine(dir + "/ready"), std::to_string(m_sim.Pid()));
    std::string pty = ReadLine(dir + "/COM3");
    EXPECT_EQ(pty.rfind("/dev/pts/", 0), 0u) << pty;
    EXPECT_TRUE(fs::is_socket(dir + "/control.sock"));
    EXPECT_TRUE(fs::exists(dir + "/mcu-rx.log"));
    Result r = Cli({"status"});
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("mcu port COM3 " + pty + "\n"), std::string::npos) << r.out;
}

TEST_F(SimDaemonTest, RestartClearsTheFolderButTheOemSectorAndAPrecedingRunIsRefused) {
    // A second process on the same root must be refused without disturbing the first.
    SimulatorProcess second;
    std::string error;
    EXPECT_FALSE(second.Start(m_root, &error));
    EXPECT_EQ(Cli({"status"}).code, 0); // the first one is unharmed
    ASSERT_EQ(m_sim.Stop(), 0);
    // Both files are written while no simulator runs, so what the next start removes or keeps is
    // its own doing.
    std::ofstream(SimPaths::Dir(m_root) + "/leftover") << "x";
    std::ofstream(OemSectorDriver::SectorFile(m_root)) << "sector";
    ASSERT_TRUE(m_sim.Start(m_root, &error)) << error;
    EXPECT_FALSE(fs::exists(SimPaths::Dir(m_root) + "/leftover"));
    EXPECT_EQ(ReadLine(OemSectorDriver::SectorFile(m_root)), "sector") << "the flash sector outlives a run";
}

TEST_F(SimDaemonTest, ShellBytesShowInMcuReceived) {
    OpenPort();
    Write("\xF8\x51\x01\x52");
    EXPECT_EQ(ReceivedUntil("F8 51 01 52"), "F8 51 01 52");
    std::string logLine = ReadLine(SimPaths::McuLog(m_root));
    EXPECT_NE(logLine.find(" F8 51 01 52"), std::string::npos) << logLine;
    EXPECT_EQ(Cli({"mcu", "clear"}).code, 0);
    EXPECT_EQ(Cli({"mcu", "received"}).out, "");
}

TEST_F(SimDaemonTest, McuSendReachesThePort) {
    OpenPort();
    Result r = Cli({"mcu", "send", "F8", "52", "0001", "0x53"});
    EXPECT_EQ(r.code, 0) << r.err;
    // The length is given because the third byte is zero and would otherwise end the string.
    EXPECT_EQ(Read(5), std::string("\xF8\x52\x00\x01\x53", 5));
}

TEST_F(SimDaemonTest, PortClosedAndReopenedKeepsWorking) {
    OpenPort();
    Write("\x01");
    ClosePort();
    EXPECT_EQ(Cli({"mcu", "send", "AA"}).code, 0); // sent while nobody has the port open
    OpenPort();
    EXPECT_EQ(Cli({"mcu", "send", "BB", "CC"}).code, 0);
    // AA was sent while the port was closed and must not turn up ahead of BB CC.
    EXPECT_EQ(Read(2), "\xBB\xCC"); // a reopened port starts empty, as a UART does
    Write("\x02\x03");
    // The simulator's record, unlike the port, survives the reopening: 01 from the first opening
    // is still there.
    EXPECT_EQ(ReceivedUntil("01 02 03"), "01 02 03");
}

TEST_F(SimDaemonTest, BadCommandsAnswerErrorAndTheChannelStaysUsable) {
    struct Case {
        std::vector<std::string> words;
        std::string err;
    } cases[] = {
        {{"bogus"}, "velmora-sim: unknown command: bogus\n"},
        {{"mcu", "send"}, "velmora-sim: usage: mcu send HEX...\n"},
        {{"mcu", "send", "F8", "5"}, "velmora-sim: not whole bytes: 5\n"},
        {{"mcu", "received", "now"}, "velmora-sim: usage: mcu received\n"},
    };
    for (const auto& c : cases) {
        Result r = Cli(c.words);
        // The simulator did answer, so the code is 1, not the 2 of a missing simulator.
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.err, c.err);
    }
    // Uses one connection for both requests, which Cli could not show: after an error the same
    // client must still get an answer.
    LineClient client;
    std::string error;
    ASSERT_EQ(client.Connect(SimPaths::ControlSocket(m_root), &error), LineClient::Connected::Yes);
    std::vector<std::string> lines;
    EXPECT_FALSE(client.Exchange("nope", &lines, &error));
    EXPECT_TRUE(client.Exchange("status", &lines, &error)) << error;
    EXPECT_FALSE(lines.empty());
}

TEST_F(SimDaemonTest, OverlongLineIsRefusedAndTheSimulatorLives) {
    // Past the limit, and past what the server reads on after refusing: the answer arrives either way.
    for (size_t size : {100u * 1024, 3u * 1024 * 1024}) {
        LineClient client;
        std::string error;
        ASSERT_EQ(client.Connect(SimPaths::ControlSocket(m_root), &error), LineClient::Connected::Yes);
        std::vector<std::string> lines;
        // Starts as true so that Exchange has to clear it: a refusal that arrives as an answer is
        // not a failed exchange.
        bool failed = true;
        EXPECT_FALSE(client.Exchange(std::string(size, 'x'), &lines, &error, &failed));
        EXPECT_EQ(error, "line too long") << size;
        EXPECT_FALSE(failed) << size;
        EXPECT_EQ(Cli({"status"}).code, 0);
    }
}

TEST_F(SimDaemonTest, QuitEndsItCleanly) {
    Result r = Cli({"quit"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(m_sim.WaitExit(60000), 0);
    // A clean end takes the socket, the ready file and the port file with it, so a later status
    // finds nobody and exits with 2.
    EXPECT_FALSE(fs::exists(SimPaths::ControlSocket(m_root)));
    EXPECT_FALSE(fs::exists(SimPaths::ReadyFile(m_root)));
    EXPECT_FALSE(fs::exists(SimPaths::PortFile(m_root, "COM3")));
    EXPECT_EQ(Cli({"status"}).code, 2);
}

TEST_F(SimDaemonTest, SigtermEndsItCleanly) {
    // Stop hands back the exit code; 0 shows that the process left in order and was not killed.
    EXPECT_EQ(m_sim.Stop(), 0);
    EXPECT_FALSE(fs::exists(SimPaths::ControlSocket(m_root)));
    EXPECT_FALSE(fs::exists(SimPaths::ReadyFile(m_root)));
}
