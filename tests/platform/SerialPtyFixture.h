// A pty pair for serial tests: the test holds the master, the port under test opens the slave
// as "COM5:" through the device manager, as CreateFile would.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "HandleTable.h"
#include "velmora/PlatformConfig.h"
#include "velmora/StreamDriver.h"
#include "windows.h"

constexpr DWORD kReadWrite = 0xC0000000u; // GENERIC_READ | GENERIC_WRITE

inline HANDLE OpenComm(const WCHAR* name) {
    auto object = velmora::DeviceManager::Open(name, kReadWrite, 0);
    return object ? velmora::HandleTable::Insert(object) : INVALID_HANDLE_VALUE;
}

class SerialPtyTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/velmora-serial-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_root = tmpl;
        velmora::Config().root = m_root;
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(m_master, 0);
        ASSERT_EQ(grantpt(m_master), 0);
        ASSERT_EQ(unlockpt(m_master), 0);
        m_slavePath = ptsname(m_master);
        setenv("VELMORA_SERIAL_COM5", m_slavePath.c_str(), 1);
    }

    void TearDown() override {
        if (m_port != INVALID_HANDLE_VALUE)
            CloseHandle(m_port);
        if (m_master >= 0)
            close(m_master);
        unsetenv("VELMORA_SERIAL_COM5");
        std::filesystem::remove_all(m_root);
    }

    void OpenPort() {
        m_port = OpenComm(u"COM5:");
        ASSERT_NE(m_port, INVALID_HANDLE_VALUE) << "error " << GetLastError();
    }

    void SetTimeouts(DWORD interval, DWORD multiplier, DWORD constant, DWORD wMul = 0, DWORD wConst = 0) {
        COMMTIMEOUTS t{interval, multiplier, constant, wMul, wConst};
        ASSERT_TRUE(SetCommTimeouts(m_port, &t));
    }

    void SendFromMaster(const std::string& bytes) {
        ASSERT_EQ(write(m_master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    // A bound on real-time waits for the pty or another thread, only against a hang: a loaded
    // machine may hold either back for seconds.
    static constexpr auto kGiveUp = std::chrono::seconds(60);

    // The pty hands bytes on asynchronously; wait until the port sees n of them.
    void WaitForInQueue(DWORD n) {
        for (auto giveUp = std::chrono::steady_clock::now() + kGiveUp;
             std::chrono::steady_clock::now() < giveUp;) {
            COMSTAT stat{};
            DWORD errors = 0;
            ASSERT_TRUE(ClearCommError(m_port, &errors, &stat));
            if (stat.cbInQue >= n)
                return;
            usleep(1000);
        }
        FAIL() << "input queue never reached " << n;
    }

    std::string ReadFromMaster(size_t n) {
        std::string got;
        while (got.size() < n) {
            pollfd p{m_master, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(std::chrono::milliseconds(kGiveUp).count())) <= 0)
                break;
            char buf[4096];
            ssize_t k = read(m_master, buf, std::min(sizeof buf, n - got.size()));
            if (k <= 0)
                break;
            got.append(buf, static_cast<size_t>(k));
        }
        return got;
    }

    std::string m_root;
    std::string m_slavePath;
    int m_master = -1;
    HANDLE m_port = INVALID_HANDLE_VALUE;
};
