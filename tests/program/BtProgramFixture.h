// A running shell on the simulated host stack with its simulated phones, under a data root of its own:
// the shell's log, velmora-sim and velmora-reg, and a phone paired through the box's Yes.
#pragma once

#include <chrono>
#include <fstream>
#include <thread>

#include "VelmoraUiFixture.h"

inline const char kPhone[] = "AB:CD:EF:12:34:56";

class BtProgram : public VelmoraUi {
protected:
    using VelmoraUi::Sim;
    // The tool's stdout.
    std::string Tool(const std::string& tool, const std::string& words) {
        std::string out = dir + "/tool.out";
        std::string command = tool + " '" + root + "' " + words + " >'" + out + "' 2>>'" + dir + "/tool.err'";
        (void)std::system(command.c_str());
        return ReadFile(out);
    }
    std::string Sim(const std::string& words) { return Tool(VELMORA_SIM_TOOL, words); }
    // The screen as it shows now, RGBA top row first (empty when it could not be taken).
    std::vector<uint8_t> Screen(const std::string& name) {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        Sim("screen '" + dir + "/" + name + "'");
        if (!ReadPng(dir + "/" + name, &w, &h, &rgba) || w != 800)
            rgba.clear();
        return rgba;
    }
    void Prepare(const char* powerOn) {
        root = dir + "/root";
        std::filesystem::create_directories(root + "/ResidentFlash/BT");
        std::filesystem::copy_file(VELMORA_HOST_STACK, root + "/ResidentFlash/BT/wrenbt_sdk.so");
        ASSERT_EQ(Reg(root, {"set", "HKCU\\Software\\QUILLONUI", "bBluetoothPowerOn", "dword", powerOn}), 0);
        ASSERT_EQ(Reg(root, {"set", "HKLM\\Ident", "Name", "sz", "Velmora Car"}), 0);
        ASSERT_EQ(Reg(root, {"set", "HKCU\\Software\\QUILLONUI", "bContactAutoDownload", "dword", "1"}), 0);
        ASSERT_EQ(Reg(root, {"set", "HKCU\\Software\\QUILLONUI", "bBluetoothAutoConnect", "dword", "1"}), 0);
        std::ofstream(dir + "/book.vcf")
            << "BEGIN:VCARD\r\nVERSION:2.1\r\nN:;Ann;;;\r\nTEL;CELL:3012345678\r\n"
               "END:VCARD\r\nBEGIN:VCARD\r\nVERSION:2.1\r\nN:;Bob;;;\r\n"
               "TEL;HOME:5550000\r\nEND:VCARD\r\n";
    }
    // The default skin as built, in place of the built-in look.
    void InstallSkin() {
        std::filesystem::create_directories(root + "/ResidentFlash/VelmoraUI/Skins");
        std::filesystem::copy_file(VELMORA_DEFAULT_SKIN,
                                   root + "/ResidentFlash/VelmoraUI/Skins/skin_velmora.skn");
    }
    void Start() {
        ASSERT_TRUE(StartShell(root, {}, "240"));
        started = std::chrono::steady_clock::now();
    }
    std::string Records() { return Sim("phone records " + std::string(kPhone)); }
    // The phone comes into range once the module is up and pairs, confirmed with the box's Yes; false
    // (the test abandoned) when a step does not come.
    bool PairPhone() {
        Sim("phone add " + std::string(kPhone) + " Pixel --passkey 424242");
        if (!Logged("++++BT_GetIniSettingValue ++++"))
            return Abandon("the module did not come up"), false;
        Sim("phone pair " + std::string(kPhone));
        if (!Logged("__CoCallBack ID=0x11, "))
            return Abandon("no pair request"), false;
        std::this_thread::sleep_for(std::chrono::milliseconds(500)); // the box takes the screen
        Sim("touch tap 200 380");
        if (!Eventually([&] { return Records().find("pairing accepted") != std::string::npos; }))
            return Abandon("the pairing was not accepted"), false;
        return true;
    }
    // A step that the rest needs did not come: the shell is still asked to close.
    void Abandon(const char* why) {
        ADD_FAILURE() << why << "\n" << ShellLog();
        QuitShell();
    }

    std::string root;
    std::chrono::steady_clock::time_point started;
};
