// The audio, equaliser and advanced settings pages of a running shell on a root with the default skin,
// driven from outside: touches and drags through velmora-sim, what the simulated MCU received, the stored
// settings as velmora-reg reads them, and regions of the screen.
#pragma once

#include <string>
#include <vector>

#include "VelmoraUiFixture.h"

inline constexpr const char* kSettingsKey = "HKCU\\Software\\QUILLONUI";

class SettingsAudioProgram : public VelmoraUi {
protected:
    void SetUp() override {
        VelmoraUi::SetUp();
        root = SkinnedRoot();
    }
    // How many commands id (hex, as mcu frames shows it) with value the MCU received.
    size_t Received(const std::string& id, const std::string& value) {
        return Count(Sim(root, "mcu frames"), "command id " + id + " value " + value + " sum ok");
    }
    size_t Received(const std::string& id) {
        return Count(Sim(root, "mcu frames"), "command id " + id + " ");
    }
    void Tap(int x, int y) {
        ASSERT_EQ(Sim(root, "touch tap " + std::to_string(x) + " " + std::to_string(y)), "");
    }
    // A finger put down at (x0, y0), moved to (x1, y1) in steps moves and lifted there.
    void Drag(int x0, int y0, int x1, int y1, int steps) {
        ASSERT_EQ(Sim(root, "touch down " + std::to_string(x0) + " " + std::to_string(y0)), "");
        for (int i = 1; i <= steps; ++i) {
            const std::string at =
                std::to_string(x0 + (x1 - x0) * i / steps) + " " + std::to_string(y0 + (y1 - y0) * i / steps);
            ASSERT_EQ(Sim(root, "touch move " + at), "");
        }
        ASSERT_EQ(Sim(root, "touch up " + std::to_string(x1) + " " + std::to_string(y1)), "");
    }
    // Slow drags of the page area (left of the controls) that scroll it to its end, the general page's
    // 1,100 px too: up for the bottom.
    void ScrollToEnd(bool down) {
        for (int i = 0; i < 3; ++i)
            Drag(300, down ? 460 : 20, 300, down ? 20 : 460, 22);
    }
    // The value velmora-reg prints for a setting.
    std::string Setting(const std::string& name) {
        const std::string out = dir + "/reg.out";
        const std::string command = std::string(VELMORA_REG_TOOL) + " '" + root + "' get '" + kSettingsKey +
                                    "' " + name + " >'" + out + "' 2>/dev/null";
        return std::system(command.c_str()) == 0 ? ReadFile(out) : "";
    }
    bool Stored(const std::string& name, const std::string& value) {
        return Eventually([&] { return Contains(Setting(name), value); });
    }
    // The screen once the page area (right of the side menu) stands still: a page's fade and a
    // scroll are over, and touches reach its controls.
    std::vector<uint8_t> Settled() {
        std::vector<uint8_t> last = Screen(), now;
        Eventually([&] {
            now = Screen();
            const bool still = !now.empty() && Differing(last, now, 190, 0, 800, 480) == 0;
            last = now;
            return still;
        });
        return last;
    }
    std::vector<uint8_t> Screen() {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        const std::string file = dir + "/screen.png";
        if (Sim(root, "screen '" + file + "'") != "" || !ReadPng(file, &w, &h, &rgba) || w != 800)
            rgba.clear();
        return rgba;
    }
    std::string root;
};
