// velmora-reg run as a process on a temporary root, against the same store the program uses.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "SqliteTestFile.h"
#include "StorageTestRoot.h"
#include "windows.h"

namespace {

// A code of -1 means that the tool did not exit by itself or that its pipes could not be made.
struct Outcome {
    int code = -1;
    std::string out, err;
};

// Reads until end of file, which comes only when every write end of the pipe is closed, then
// closes fd.
std::string Drain(int fd) {
    std::string s;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
        s.append(buffer, static_cast<size_t>(n));
    close(fd);
    return s;
}

// Runs the tool in a forked child with its output and errors sent into two pipes, reads both to
// their end and only then collects the exit code.
Outcome RunTool(std::vector<std::string> args) {
    args.insert(args.begin(), VELMORA_REG_TOOL);
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0)
        return {};
    pid_t child = fork();
    if (child == 0) {
        dup2(out[1], 1);
        dup2(err[1], 2);
        close(out[0]);
        close(err[0]);
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails. 127 is none of the codes the tests expect, and _exit
        // stops the child from going on as a second test runner.
        _exit(127);
    }
    // The parent's own copies of the write ends have to go first, or Drain would never see the end
    // of file.
    close(out[1]);
    close(err[1]);
    Outcome o;
    o.out = Drain(out[0]);
    o.err = Drain(err[0]);
    int status = 0;
    waitpid(child, &status, 0);
    o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return o;
}

class RegToolTest : public ::testing::Test {
protected:
    // The root member is built before SetUp and destroyed after TearDown, so both Reopen calls
    // happen while this test's root exists.
    void SetUp() override { velmora::Registry::Reopen(); }
    void TearDown() override { velmora::Registry::Reopen(); }
    // The tool takes the data root as its first argument, ahead of the command.
    Outcome Tool(std::vector<std::string> args) {
        args.insert(args.begin(), root.Path());
        return RunTool(args);
    }
    StorageTestRoot root;
};

const char kKey[] = "HKCU\\Software\\QUILLONUI";

TEST_F(RegToolTest, SetGetListDeleteRoundTrip) {
    // The rows cover the input forms: a dword in hex or decimal up to the 32-bit maximum, |
    // between the strings of a multi_sz, and binary bytes in either case, parted by a space or a
    // colon. An empty binary still prints the two spaces after its type.
    struct Case {
        const char* name;
        const char* type;
        const char* value;
        const char* printed;
    } cases[] = {
        {"dwBacklight", "dword", "0x1f", "dwBacklight  dword  0x0000001f (31)"},
        {"iVolume", "dword", "4294967295", "iVolume  dword  0xffffffff (4294967295)"},
        {"strSkinFileName", "sz", "Blue skin", "strSkinFileName  sz  Blue skin"},
        {"Path", "expand_sz", "%ROOT%\\x", "Path  expand_sz  %ROOT%\\x"},
        {"Recent", "multi_sz", "a|b c|d", "Recent  multi_sz  a | b c | d"},
        {"mac", "binary", "00 1A:ff", "mac  binary  00 1a ff"},
        {"Empty", "binary", "", "Empty  binary  "},
    };
    for (const auto& c : cases) {
        Outcome set = Tool({"set", kKey, c.name, c.type, c.value});
        ASSERT_EQ(set.code, 0) << c.name << ": " << set.err;
        Outcome get = Tool({"get", kKey, c.name});
        EXPECT_EQ(get.code, 0) << get.err;
        EXPECT_EQ(get.out, std::string(c.printed) + "\n");
    }
    // The key may also be given by its long root name, with a forward slash and in another case. A
    // subkey is printed with a backslash at its end, which tells it from a value.
    Outcome list = Tool({"list", "HKEY_CURRENT_USER/software"});
    EXPECT_EQ(list.out, "QUILLONUI\\\n");
    list = Tool({"list", kKey});
    // The values are expected in the order they were set, which is not alphabetical.
    std::string all;
    for (const auto& c : cases)
        all += std::string(c.printed) + "\n";
    EXPECT_EQ(list.out, all);

    // What the tool wrote, the program reads: a sz with its terminator, a dword of four bytes.
    HKEY key;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\QUILLONUI", 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD type = 0, size = 0, value = 0;
    // A null data pointer asks for the type and size only.
    EXPECT_EQ(RegQueryValueEx(key, u"strSkinFileName", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    // "Blue skin" has 9 characters; with the terminator that is 10 UTF-16 units of 2 bytes, so 20.
    EXPECT_EQ(size, 20u);
    // size is both input and output: it has to state the buffer's 4 bytes before the call.
    size = 4;
    EXPECT_EQ(RegQueryValueEx(key, u"dwBacklight", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(value, 31u);
    // And what the program wrote, the tool prints bounded by its size.
    ASSERT_EQ(RegSetValueEx(key, u"NoTerminator", 0, REG_SZ, reinterpret_cast<const BYTE*>(u"abc"), 6),
              ERROR_SUCCESS);
    RegCloseKey(key);
    // The 6 bytes stored are just a, b and c with no terminator. The value is found in another
    // case but printed as it was stored.
    EXPECT_EQ(Tool({"get", kKey, "noterminator"}).out, "NoTerminator  sz  abc\n");

    EXPECT_EQ(Tool({"delete", kKey, "mac"}).code, 0);
    Outcome gone = Tool({"get", kKey, "mac"});
    EXPECT_EQ(gone.code, 1);
    EXPECT_NE(gone.err.find("mac"), std::string::npos) << gone.err;
    // Software still holds QUILLONUI, so this deletes a key together with its subkeys, as the
    // failed list below confirms.
    EXPECT_EQ(Tool({"delete", "HKCU\\Software"}).code, 0);
    Outcome noKey = Tool({"list", kKey});
    EXPECT_EQ(noKey.code, 1);
    EXPECT_NE(noKey.err.find("not found"), std::string::npos) << noKey.err;
    EXPECT_EQ(Tool({"delete", kKey, "x"}).code, 1);
}

// Code 2 stands for a call that makes no sense, 1 for a valid one that failed. Refused here are a
// dword with trailing letters, more than 32 bits or a sign, binary with a bad or lone digit, and
// deleting a whole root key.
TEST_F(RegToolTest, UsageErrorsExitTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"list", "a", "b"},
        {"frobnicate"},
        {"set", kKey, "v", "qword", "1"},
        {"set", kKey, "v", "dword", "12x"},
        {"set", kKey, "v", "dword", "0x123456789"},
        {"set", kKey, "v", "dword", "-1"},
        {"set", kKey, "v", "binary", "0g"},
        {"set", kKey, "v", "binary", "1 23"},
        {"list", "HKXX\\Software"},
        {"delete", "HKLM"},
    };
    for (const auto& c : cases) {
        Outcome o = Tool(c);
        EXPECT_EQ(o.code, 2) << (c.empty() ? "(none)" : c[0]) << " " << o.err;
        EXPECT_FALSE(o.err.empty());
    }
    // Calls RunTool directly, since Tool would put the existing test root in front.
    Outcome noRoot = RunTool({"/tmp/velmora-no-such-root-for-tests", "list"});
    EXPECT_EQ(noRoot.code, 2);
    EXPECT_NE(noRoot.err.find("no data root"), std::string::npos);
    EXPECT_EQ(Tool({"list"}).out,
              "HKEY_CLASSES_ROOT\\\nHKEY_CURRENT_USER\\\nHKEY_LOCAL_MACHINE\\\nHKEY_USERS\\\n");
}

// The tool waits out the store's busy time-out, then says why it gave up.
TEST_F(RegToolTest, AStoreAnotherProgramHoldsIsReportedBusy) {
    ASSERT_EQ(Tool({"set", kKey, "v", "dword", "1"}).code, 0);
    SqliteTestFile writer(root.Host(".velmora/registry.db"));
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without changing anything. The get below
    // can still read, while the set can't write until the transaction ends.
    writer.Exec("BEGIN IMMEDIATE");
    EXPECT_EQ(Tool({"get", kKey, "v"}).out, "v  dword  0x00000001 (1)\n");
    Outcome set = Tool({"set", kKey, "v", "dword", "2"});
    EXPECT_EQ(set.code, 1);
    EXPECT_NE(set.err.find("is busy"), std::string::npos) << set.err;
    writer.Exec("COMMIT");
}

} // namespace

// The clock of a root as the program left it, read by another process.
TEST_F(RegToolTest, TimeShowsTheProgramsClockOfTheRoot) {
    TIME_ZONE_INFORMATION moscow{};
    // Windows defines UTC as local time plus the bias in minutes: 07:08 and -180 give the 04:08
    // expected below.
    moscow.Bias = -180;
    std::u16string name = u"Russian Standard Time";
    // copy adds no terminator; the zeroed structure supplies it.
    name.copy(moscow.StandardName, name.size());
    ASSERT_TRUE(SetTimeZoneInformation(&moscow));
    // The third field is the day of the week, so the 6 after it is the day of the month.
    SYSTEMTIME set{2030, 5, 0, 6, 7, 8, 0, 0}; // 6 May 2030 07:08
    ASSERT_TRUE(SetLocalTime(&set));
    Outcome o = Tool({"time"});
    ASSERT_EQ(o.code, 0) << o.err;
    // Compared only up to the minute, because the clock runs on from second 8 while the tool
    // starts.
    EXPECT_NE(o.out.find("local 2030-05-06 07:08:"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("utc 2030-05-06 04:08:"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("\nzone Russian Standard Time\nbias -180\ndaylight no\n"), std::string::npos)
        << o.out;
}

TEST_F(RegToolTest, DefaultsAddWhatTheStoreLacks) {
    // The delete succeeds, so the zone was in the store already; the list then proves it gone, and
    // only defaults can bring it back.
    ASSERT_EQ(Tool({"delete", "HKLM\\Time Zones\\Russian Standard Time"}).code, 0);
    ASSERT_EQ(Tool({"list", "HKLM\\Time Zones\\Russian Standard Time"}).code, 1);
    Outcome o = Tool({"defaults"});
    ASSERT_EQ(o.code, 0) << o.err;
    o = Tool({"get", "HKLM\\Time Zones\\Russian Standard Time", "Display"});
    EXPECT_EQ(o.out, "Display  sz  (UTC+03:00) Moscow\n");
}
