/*
 * Drives the command-line tool and checks its exit code, its error text and what reaches the
 * shell. Most tests call it in-process through Cli; one runs the built program to check real exit
 * statuses. A fake shell socket records pointer and touch lines on its own thread, and a fake
 * mapping plays the shell's half of the touch driver. A touch has to reach the driver's record
 * first and the socket second, so touch tests that expect success create the mapping before they
 * run the tool. Exit code 2 means bad usage or nobody listening, 1 means the other side answered
 * with an error.
 */
#include <atomic>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sys/wait.h>
#include <thread>

#include "sim/drivers/TouchDriver.h"
#include "sim/frame/ControlServer.h"
#include "sim/frame/SimPaths.h"
#include "sim/frame/SimulatorProcess.h"
#include "SimTestRoot.h"
#include "windows.h"

using namespace velmora::sim;

namespace {

// Stands in for the shell's input socket: records pointer and touch lines, refuses points off the screen.
class FakeShellSocket {
public:
    // Commands are registered and the socket is listening before the thread starts, so the loop
    // never runs against a half-filled table and a client can connect as soon as the constructor
    // returns.
    explicit FakeShellSocket(const std::string& root) {
        for (const std::string verb : {"pointer", "touch"})
            m_table.Add(verb, [this, verb](const std::vector<std::string>& args) {
                // The handler runs on the loop's thread while the test calls Lines() on its own,
                // so both take the lock.
                std::lock_guard<std::mutex> g(m_lock);
                std::string line = verb;
                for (const auto& a : args)
                    line += " " + a;
                // The line is stored before the range check, so a refused point is still seen by
                // the test. Only x is checked, and 800 itself passes.
                m_lines.push_back(line);
                if (args.size() == 3 && std::stoi(args[1]) > 800)
                    return CommandReply::Error("outside the screen");
                return CommandReply::Ok();
            });
        std::filesystem::create_directories(root + "/.velmora");
        std::string error;
        EXPECT_TRUE(m_server.Listen(SimPaths::ShellSocket(root), &error)) << error;
        m_thread = std::thread([this] {
            while (!m_stop)
                m_loop.RunOnce(20);
        });
    }
    // The loop must have ended before the server closes, because the thread may still be serving
    // it. The flag is read between rounds of RunOnce, so the join waits for the current round to
    // finish.
    ~FakeShellSocket() {
        m_stop = true;
        m_thread.join();
        m_server.Close();
    }
    std::vector<std::string> Lines() {
        std::lock_guard<std::mutex> g(m_lock);
        return m_lines;
    }

private:
    // The server is built from references to the loop and the table, so both must be declared
    // before it.
    PollLoop m_loop;
    CommandTable m_table;
    ControlServer m_server{m_loop, m_table};
    std::mutex m_lock;
    std::vector<std::string> m_lines;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace

// Usage is checked before any connection is tried: with nothing running, a tap with one coordinate
// still reports usage, while a well-formed tap reports the missing shell.
TEST_F(SimTestRoot, ExitCodesWithNothingRunning) {
    struct Case {
        std::vector<std::string> words;
        int code;
        std::string err;
    } cases[] = {
        {{"status"}, 2, "velmora-sim: no simulator running under " + m_root + "\n"},
        {{"mcu", "send", "F8"}, 2, "velmora-sim: no simulator running under " + m_root + "\n"},
        {{"touch", "tap", "10", "20"}, 2, "velmora-sim: no shell running under " + m_root + "\n"},
        {{"touch", "tap", "10"}, 2, "velmora-sim: usage: touch down|move|up|tap X Y\n"},
        {{"touch", "press", "10", "20"}, 2, "velmora-sim: usage: touch down|move|up|tap X Y\n"},
        {{"touch", "down", "ten", "20"}, 2, "velmora-sim: usage: touch down|move|up|tap X Y\n"},
        {{"pointer", "tap", "10", "20"}, 2, "velmora-sim: no shell running under " + m_root + "\n"},
        {{"pointer", "press", "10", "20"}, 2, "velmora-sim: usage: pointer down|move|up|tap X Y\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words[0] + " " + (c.words.size() > 1 ? c.words[1] : ""));
        Result r = Cli(c.words);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }
}

// A root without a command, or with a blank one, is a usage error. The three runs share one error
// stream, so the last check finds the usage text if any of them wrote it.
TEST_F(SimTestRoot, UsageErrors) {
    std::ostringstream out, err;
    EXPECT_EQ(SimCli::Run({}, out, err), 2);
    EXPECT_EQ(SimCli::Run({m_root}, out, err), 2);
    EXPECT_EQ(SimCli::Run({m_root, " "}, out, err), 2);
    EXPECT_NE(err.str().find("usage: velmora-sim ROOT COMMAND"), std::string::npos);
}

TEST_F(SimTestRoot, ProgramExitsTwoWhenNoSimulatorRuns) {
    // The tool is looked for in the same folder as the simulator's binary.
    std::string bin = std::filesystem::path(SimulatorProcess::DefaultBinary()).parent_path() / "velmora-sim";
    std::string errFile = m_root + "/stderr";
    struct Case {
        std::string args;
        int code;
    } cases[] = {{"'" + m_root + "' status", 2}, {"", 2}, {"'" + m_root + "' touch up 1", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        int status = std::system((bin + " " + c.args + " 2>" + errFile + " >/dev/null").c_str());
        // std::system returns a wait status, and its exit code has meaning only if the program
        // ended by itself and not by a signal.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.code);
    }
    // Runs status once more because each run in the loop overwrote the error file, and the last
    // one there was a usage error.
    int status = std::system((bin + " '" + m_root + "' status 2>" + errFile).c_str());
    EXPECT_EQ(WEXITSTATUS(status), 2);
    std::ifstream in(errFile);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "velmora-sim: no simulator running under " + m_root);
}

TEST_F(SimTestRoot, PointerBecomesPointerLinesForTheShell) {
    FakeShellSocket shell(m_root);
    // A tap has no line of its own: it becomes a down and an up at the same point.
    EXPECT_EQ(Cli({"pointer", "tap", "100", "200"}).code, 0);
    EXPECT_EQ(Cli({"pointer", "down", "5", "6"}).code, 0);
    EXPECT_EQ(Cli({"pointer", "move", "7", "8"}).code, 0);
    // Negative coordinates pass through unchanged, so a release outside the screen can be sent.
    EXPECT_EQ(Cli({"pointer", "up", "-1", "0"}).code, 0);
    EXPECT_EQ(shell.Lines(),
              (std::vector<std::string>{"pointer down 100 200", "pointer up 100 200", "pointer down 5 6",
                                        "pointer move 7 8", "pointer up -1 0"}));
}

TEST_F(SimTestRoot, ShellErrorReplyExitsOne) {
    FakeShellSocket shell(m_root);
    Result r = Cli({"pointer", "tap", "900", "10"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "velmora-sim: outside the screen\n");
    // The tap stops at the refused down; no up follows it.
    EXPECT_EQ(shell.Lines(), (std::vector<std::string>{"pointer down 900 10"}));
}

namespace {

// The shell's side of the touch driver: its read-only view of the record and the driver's event.
class ShellTouchMapping {
public:
    // The names and the size of 36 bytes are what the driver's side has to match. The event is
    // auto-reset and starts unsignalled.
    ShellTouchMapping() {
        m_mapping =
            CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READONLY, 0, 36, u"TOUCH_SHARE_MEM_NAME");
        m_view = m_mapping ? MapViewOfFile(m_mapping, FILE_MAP_ALL_ACCESS, 0, 0, 36) : nullptr;
        m_event = CreateEvent(nullptr, FALSE, FALSE, u"TOUCH_EVENT_NAME");
    }
    ~ShellTouchMapping() {
        UnmapViewOfFile(m_view);
        CloseHandle(m_mapping);
        CloseHandle(m_event);
    }
    bool Ready() const { return m_view && m_event; }
    // Polls without waiting. A true answer also resets the event, so a second call is true only
    // after another signal.
    bool Signalled() const { return WaitForSingleObject(m_event, 0) == WAIT_OBJECT_0; }
    std::vector<uint8_t> Record() const {
        const uint8_t* p = static_cast<const uint8_t*>(m_view);
        return std::vector<uint8_t>(p, p + 36);
    }

private:
    HANDLE m_mapping = nullptr;
    void* m_view = nullptr;
    HANDLE m_event = nullptr;
};

// Copies the four bytes out instead of casting the pointer, which avoids alignment and aliasing
// trouble. The offset must leave four bytes before the record's end.
int32_t At(const std::vector<uint8_t>& record, size_t offset) {
    int32_t v;
    std::memcpy(&v, record.data() + offset, sizeof v);
    return v;
}

} // namespace

TEST_F(SimTestRoot, TouchWritesTheDriverRecordThenThePointerLine) {
    ShellTouchMapping mapping;
    ASSERT_TRUE(mapping.Ready());
    FakeShellSocket shell(m_root);
    struct Case {
        std::string action;
        int x, y;
        uint8_t status;
        std::vector<std::string> lines;
    } cases[] = {
        {"down", 100, 200, '/', {"touch down 100 200"}},
        {"move", 101, 202, '.', {"touch move 101 202"}},
        {"up", -1, 479, ' ', {"touch up -1 479"}},
        {"tap", 5, 6, ' ', {"touch down 5 6", "touch up 5 6"}},
    };
    // The socket's list grows over all cases, so this counts the lines already checked; before the
    // tap it is 3, and the two lines after that belong to the tap.
    size_t lines = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        EXPECT_EQ(Cli({"touch", c.action, std::to_string(c.x), std::to_string(c.y)}).code, 0);
        EXPECT_TRUE(mapping.Signalled());
        // For a tap only the last state can be seen here, which is the up's blank status.
        std::vector<uint8_t> record = mapping.Record();
        EXPECT_EQ(record[1], c.status);
        EXPECT_EQ(record[2], 1) << "the screen's channel";
        EXPECT_EQ(At(record, 8), c.x);
        EXPECT_EQ(At(record, 12), c.y);
        std::vector<std::string> got = shell.Lines();
        EXPECT_EQ(std::vector<std::string>(got.begin() + static_cast<long>(lines), got.end()), c.lines);
        lines = got.size();
    }
}

// A second point after the first: the record holds both fingers, the pointer line the first alone.
TEST_F(SimTestRoot, TouchWithASecondFingerWritesBothPoints) {
    ShellTouchMapping mapping;
    ASSERT_TRUE(mapping.Ready());
    FakeShellSocket shell(m_root);
    ASSERT_EQ(Cli({"touch", "move", "300", "240", "430", "250"}).code, 0);
    const std::vector<uint8_t> record = mapping.Record();
    EXPECT_EQ(record[0], 2) << "two points";
    EXPECT_EQ(record[1], '.');
    EXPECT_EQ(record[2], 1);
    EXPECT_EQ(
        (std::vector<int32_t>{At(record, 8), At(record, 12), At(record, 20), At(record, 24), At(record, 28)}),
        (std::vector<int32_t>{300, 240, 1, 430, 250}));
    EXPECT_EQ(shell.Lines(), std::vector<std::string>{"touch move 300 240"});
    // Going back to one finger has to clear both the count in byte 0 and the second point's mark
    // at offset 20, or the old finger would seem to be still down.
    ASSERT_EQ(Cli({"touch", "move", "300", "240"}).code, 0);
    EXPECT_EQ(mapping.Record()[0], 0) << "one finger again";
    EXPECT_EQ(At(mapping.Record(), 20), 0);
    Result r = Cli({"touch", "move", "300", "240", "x", "250"});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "velmora-sim: usage: touch down|move|up|tap X Y [X2 Y2]\n");
}

TEST_F(SimTestRoot, TouchWithoutTheShellsMappingReachesNobody) {
    FakeShellSocket shell(m_root);
    Result r = Cli({"touch", "down", "1", "2"});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "velmora-sim: no shell running under " + m_root + "\n");
    EXPECT_TRUE(shell.Lines().empty()) << "no pointer line without the driver's record";
}

TEST(TouchDriver, RecordLayout) {
    uint8_t record[velmora::sim::TouchDriver::kRecordSize];
    // Filled with 0xAA first, so a byte that FillRecord leaves untouched shows up as a difference.
    std::memset(record, 0xAA, sizeof record);
    velmora::sim::TouchDriver::FillRecord(velmora::sim::TouchDriver::Action::Down, 800, -3, record);
    // Coordinates are 32-bit, low byte first: 800 is 0x320 and gives 20 03 00 00, and -3 gives FD
    // FF FF FF.
    const uint8_t expected[36] = {0, '/', 1, 0, 0, 0, 0, 0, 0x20, 0x03, 0, 0, 0xFD, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(std::memcmp(record, expected, sizeof record), 0) << "all other bytes are zero";
}
