// The players' tests: a temporary root, the manual clock, wave devices 1 on the clocked file and pattern
// devices, devices 3 as the test's own drivers, and the debug lines.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/KernelTestSupport.h"
#include "velmora/WaveDevices.h"
#include "windows.h"

namespace audio_test {

// What a test's device 3 played, and what it records: a constant sample.
struct Captured {
    std::mutex mutex;
    std::vector<BYTE> bytes;
    std::vector<BYTE> Bytes() {
        std::lock_guard<std::mutex> lock(mutex);
        return bytes;
    }
};

class CaptureSink : public velmora::WaveSink {
public:
    explicit CaptureSink(Captured* into) : m_into(into) {}
    void Play(const BYTE* data, size_t size) override {
        std::lock_guard<std::mutex> lock(m_into->mutex);
        m_into->bytes.insert(m_into->bytes.end(), data, data + size);
    }

private:
    Captured* m_into;
};

class ConstantSource : public velmora::WaveSource {
public:
    explicit ConstantSource(int16_t value) : m_value(value) {}
    void Record(BYTE* data, size_t size) override {
        for (size_t i = 0; i + 1 < size; i += 2)
            std::memcpy(data + i, &m_value, 2);
    }

private:
    int16_t m_value;
};

inline std::vector<int16_t> Samples(const std::vector<BYTE>& bytes) {
    std::vector<int16_t> out(bytes.size() / 2);
    std::memcpy(out.data(), bytes.data(), out.size() * 2);
    return out;
}

inline std::vector<BYTE> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        velmora::Clock::UseManual(1000);
        velmora::WaveDevices::SetSetting(true, 1, "file");
        velmora::WaveDevices::SetSetting(false, 1, "pattern");
        velmora::WaveDevices::RegisterOutput(
            3, [this](const WAVEFORMATEX&) { return std::make_unique<CaptureSink>(&toPhone); });
        velmora::WaveDevices::RegisterInput(
            3, [](const WAVEFORMATEX&) { return std::make_unique<ConstantSource>(0x1234); });
        m_hook = velmora::AddDebugHook([this](const std::string& text) {
            std::lock_guard<std::mutex> lock(m_linesMutex);
            m_lines += text;
        });
        velmora::SetDebugToStderr(false);
    }
    void TearDown() override {
        velmora::RemoveDebugHook(m_hook);
        velmora::SetDebugToStderr(true);
        velmora::WaveDevices::Unregister(true, 3);
        velmora::WaveDevices::Unregister(false, 3);
        velmora::WaveDevices::SetSetting(true, 1, "");
        velmora::WaveDevices::SetSetting(false, 1, "");
        velmora::Clock::UseReal();
    }
    bool Logged(const std::string& text) {
        std::lock_guard<std::mutex> lock(m_linesMutex);
        return m_lines.find(text) != std::string::npos;
    }
    std::string Lines() {
        std::lock_guard<std::mutex> lock(m_linesMutex);
        return m_lines;
    }
    std::vector<BYTE> Speaker() { return ReadBytes(root.Path() + "/Temp/Wave/out1.pcm"); }
    std::string Record() {
        auto bytes = ReadBytes(root.Path() + "/Temp/Wave/out1.txt");
        return std::string(bytes.begin(), bytes.end());
    }
    // Runs f on a thread of its own and waits (a guard, not a timing) for it to return.
    // A call that hangs is left behind rather than hanging the run.
    template <typename F> static bool Returns(F f) {
        auto done = std::make_shared<std::atomic<bool>>(false);
        std::thread([f, done] {
            f();
            *done = true;
        }).detach();
        return velmora::test::Eventually([&] { return done->load(); });
    }

    velmora::test::TempRoot root;
    Captured toPhone;

private:
    int m_hook = 0;
    std::mutex m_linesMutex;
    std::string m_lines;
};

} // namespace audio_test
