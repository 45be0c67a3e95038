// A link under test on "COM5:", whose line's far end the test holds as a pty master, with a temporary
// data root and the link's debug output collected.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "McuOwnerWindow.h"
#include "McuTestFrames.h"
#include "platform/KernelTestSupport.h"
#include "sim/mcu/PtyPeer.h"
#include "vehicle/CommanderEx.h"
#include "velmora/Clock.h"
#include "velmora/PlatformConfig.h"
#include "windows.h"

class CommanderPtyTest : public ::testing::Test {
protected:
    static constexpr const WCHAR* kPort = u"COM5:";

    void SetUp() override {
        m_root = m_tempRoot.Path();
        velmora::Config().root = m_root.string();
        m_hook = velmora::AddDebugHook([this](const std::string& text) {
            std::lock_guard<std::mutex> g(m_logLock);
            m_log += text;
        });
    }
    void TearDown() override {
        m_link.reset();
        m_owner.reset();
        m_peer.Close();
        velmora::RemoveDebugHook(m_hook);
    }

    void AttachPeer() {
        std::string error;
        ASSERT_TRUE(m_peer.Open(m_root.string(), "COM5", &error)) << error;
    }
    // The link opened with a window owning it, as the GUI controller opens it.
    void OpenLink() {
        AttachPeer();
        m_owner = std::make_unique<mcu_test::McuOwnerWindow>();
        m_link = std::make_unique<CCommanderEx>();
        ASSERT_TRUE(m_link->Open(nullptr, nullptr, kPort, CBR_115200, m_owner->Hwnd(), 248));
    }

    std::string Log() {
        std::lock_guard<std::mutex> g(m_logLock);
        return m_log;
    }
    bool Logged(const std::string& line) { return Log().find(line) != std::string::npos; }
    // Waits (real time, generously) until done() holds; the read thread gets there a moment after
    // the call that started it. A guard against hanging, not a timing assertion.
    static bool Eventually(const std::function<bool()>& done) {
        auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done() && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return done();
    }
    bool EventuallyLogged(const std::string& line) {
        return Eventually([&] { return Logged(line); });
    }
    bool WaitClosed() {
        return Eventually([&] { return !m_link->IsOpen(); });
    }

    velmora::test::TempRoot m_tempRoot; // the root and its named objects go with the fixture
    std::filesystem::path m_root;
    velmora::sim::PtyPeer m_peer;
    std::unique_ptr<mcu_test::McuOwnerWindow> m_owner;
    std::unique_ptr<CCommanderEx> m_link;
    int m_hook = 0;
    std::mutex m_logLock;
    std::string m_log;
};
