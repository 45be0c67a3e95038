// The registry store under processes that are killed mid-write or write at the same time.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "RegistryStore.h"
#include "StorageTestRoot.h"
#include "windows.h"

namespace {

const WCHAR* const kNames[] = {u"Alpha", u"Beta", u"Gamma"};
const WCHAR kKey[] = u"Software\\QUILLONUI";

// A value of generation g: its size and every byte follow from g, so a torn write shows.
std::vector<BYTE> Generation(uint32_t g, size_t which) {
    // The factor runs from 1 to 9, so sizes lie between 704 and 6304 bytes. Generation 1 of name 0
    // has 4 + 700 * 2 = 1404 bytes. Neighbouring generations differ in size, so a mix of old and
    // new shows in the length as well as in the bytes.
    std::vector<BYTE> data(4 + 700 * (1 + (g + which) % 9));
    std::memcpy(data.data(), &g, 4);
    for (size_t i = 4; i < data.size(); ++i)
        data[i] = static_cast<BYTE>(g * 31 + i + which);
    return data;
}

// 0 when absent, the generation when well formed, UINT32_MAX when damaged.
uint32_t ReadGeneration(HKEY key, size_t which) {
    DWORD type = 0, size = 0;
    // A null data pointer asks for the type and size alone. Since 0 stands for an absent value,
    // real generations have to start at 1, as the kill test's counter does.
    if (RegQueryValueEx(key, kNames[which], nullptr, &type, nullptr, &size) == ERROR_FILE_NOT_FOUND)
        return 0;
    std::vector<BYTE> data(size);
    // The size is checked first because the copy below reads four bytes from the buffer.
    if (size < 4 || type != REG_BINARY ||
        RegQueryValueEx(key, kNames[which], nullptr, &type, data.data(), &size) != ERROR_SUCCESS)
        return UINT32_MAX;
    uint32_t g;
    std::memcpy(&g, data.data(), 4);
    // The expected bytes are rebuilt from the stored number and compared whole, length included.
    // As the name's index is part of the pattern, data stored under the wrong name counts as
    // damaged too.
    return data == Generation(g, which) ? g : UINT32_MAX;
}

// Runs in a forked child until it is killed. It leaves through _exit, so the parent's test
// framework and exit handlers do not run a second time in the child. The codes 3, 4 and 5 tell the
// parent which step failed.
[[noreturn]] void WriteForever(int ready, uint32_t first) {
    velmora::Registry::Reopen();
    HKEY key;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, 0, nullptr, &key, nullptr) != ERROR_SUCCESS)
        _exit(3);
    // The three names are written one after another and not as one unit, so a kill may leave
    // generations such as 5, 5, 4. The parent therefore judges each name by itself.
    for (uint32_t g = first;; ++g) {
        for (size_t w = 0; w < 3; ++w) {
            auto data = Generation(g, w);
            if (RegSetValueEx(key, kNames[w], 0, REG_BINARY, data.data(), static_cast<DWORD>(data.size())) !=
                ERROR_SUCCESS)
                _exit(4);
        }
        // Keys with subkeys come and go too, so the kill also meets cascading deletes.
        HKEY sub;
        RegCreateKeyEx(key, u"Scratch\\Deeper", 0, nullptr, 0, 0, nullptr, &sub, nullptr);
        RegCloseKey(sub);
        RegDeleteKey(key, u"Scratch");
        // The byte goes out once, after all three values of the first generation were accepted.
        // From then on the parent may demand that this generation survives.
        if (g == first && write(ready, "r", 1) != 1)
            _exit(5);
    }
}

// Uses a store object of its own, which is gone again when the function returns.
std::string IntegrityOf(const std::string& dbPath) {
    velmora::RegistryStore store;
    if (store.Open(dbPath) != ERROR_SUCCESS)
        return "cannot open";
    return store.IntegrityCheck();
}

TEST(RegistryCrash, WriterKilledAtRandomMomentsLeavesOldOrNewValues) {
    StorageTestRoot root;
    std::random_device device;
    unsigned seed = device();
    std::mt19937 random(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    // The newest generation read so far for each name, kept across rounds so that a value falling
    // back to an older state is noticed.
    std::vector<uint32_t> seen(3, 0);
    uint32_t next = 1;
    for (int round = 0; round < 8; ++round) {
        velmora::Registry::Reopen(); // nothing of the store crosses the fork
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            WriteForever(pipeFds[1], next);
        }
        // With the parent's copy of the write end closed, the read below returns 0 if the child
        // dies early, where it would otherwise block for good.
        close(pipeFds[1]);
        char c;
        ASSERT_EQ(read(pipeFds[0], &c, 1), 1) << "the writer did not start";
        close(pipeFds[0]);
        // The delay lies between 0 and 39999 microseconds, so the kill lands at a different point
        // of the write loop from round to round.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 40000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // A child that ended by itself took one of the _exit paths, and its code names the failed
        // step.
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer failed with " << WEXITSTATUS(status);

        ASSERT_EQ(IntegrityOf(root.Host(".velmora/registry.db")), "ok") << "round " << round;
        HKEY key;
        ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key), ERROR_SUCCESS);
        uint32_t firstOfRound = next;
        for (size_t w = 0; w < 3; ++w) {
            uint32_t g = ReadGeneration(key, w);
            ASSERT_NE(g, UINT32_MAX) << "damaged value in round " << round;
            ASSERT_GE(g, seen[w]) << "a value went back in round " << round;
            // The child reported this generation as stored before the kill, so losing it would
            // mean that a successful RegSetValueEx was not kept.
            ASSERT_GE(g, firstOfRound) << "the first write of round " << round << " was lost";
            seen[w] = g;
            // The next round starts above everything read so far: after 9, 9, 8 it starts at 10. A
            // value left from this round can then not pass for one of the next.
            next = std::max(next, g + 1);
        }
        RegCloseKey(key);
    }
}

TEST(RegistryCrash, ConcurrentProcessesAllLand) {
    StorageTestRoot root;
    velmora::Registry::Reopen();
    velmora::Config().registryDefaults = false; // the key holds the writers' values alone
    constexpr int kWriters = 3, kWrites = 40;
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            HKEY key;
            if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, u"Ident", 0, nullptr, 0, 0, nullptr, &key, nullptr) !=
                ERROR_SUCCESS)
                _exit(3);
            for (DWORD i = 0; i < kWrites; ++i) {
                // The names run from W0_0 to W2_39, so no two children write the same value and
                // the final count shows every lost write.
                std::u16string name = velmora::FormatWideV(u"W%d_%d", w, static_cast<int>(i));
                if (RegSetValueEx(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<BYTE*>(&i), 4) !=
                    ERROR_SUCCESS)
                    _exit(4);
            }
            _exit(0);
        }
        children.push_back(child);
    }
    // All children have to be finished before the count below means anything.
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    HKEY key;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"Ident", 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD values = 0;
    ASSERT_EQ(RegQueryInfoKey(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr,
                              nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    // Three writers with 40 values each make 120.
    EXPECT_EQ(values, static_cast<DWORD>(kWriters * kWrites));
    RegCloseKey(key);
    // The setting belongs to the whole process, so it is put back for the tests that follow.
    velmora::Config().registryDefaults = true;
}

} // namespace
