// The chip driver from outside: velmora-simd's device manager loads Lanyard.so and the kit stand-in from
// the root's registry against its simulated chip on COM1, and the checks go through its control
// commands, its drivers' log and the files the driver writes, as a user of the unit would see them.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "base/RegistryKey.h"
#include "DriverRoot.h"
#include "sim/frame/SimCli.h"
#include "sim/frame/SimPaths.h"
#include "sim/frame/SimulatorProcess.h"
#include "velmora/PlatformConfig.h"
#include "windows.h"

namespace {

constexpr const char* kKeys = "&0001 = 0012 3456 789A\n&01FE = 0006\n&0108 = 0056 004D\n&0245 = 0003 0000\n";
constexpr const char* kSyncFrame = "40 41 00 7E DA DC ED ED A9 7A";

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// One simulator for a root that lists Lanyard and the kit stand-in, with the hci key, our keys, a
// 20 ms retransmission time-out (PacketSize 24 at 115200 baud) and the given SniffMethod.
class ChipDaemon {
public:
    explicit ChipDaemon(DWORD sniffMethod) {
        velmora::Config().root = m_root.Path();
        std::filesystem::create_directories(m_root.Path() + "/ResidentFlash/BT");
        std::filesystem::create_directories(m_root.Path() + "/Temp");
        std::ofstream(m_root.Path() + "/ResidentFlash/BT/PSConfig.psr") << kKeys;
        List(u"Drivers\\BuiltIn\\Lanyard", u"Lanyard.dll", u"BLC");
        List(u"Drivers\\BuiltIn\\BtKit", u"BtKit.dll", u"KIT");
        CRegistryKey hci;
        hci.Create(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Bluetooth\\hci");
        hci.SetString(u"Name", u"COM1:");
        hci.SetString(u"LocalFilePath", u"\\ResidentFlash\\BT\\");
        hci.SetDWORD(u"baud", 115200);
        hci.SetDWORD(u"PacketSize", 24);
        hci.SetDWORD(u"SniffMethod", sniffMethod);
        std::string error;
        m_started = m_sim.Start(m_root.Path(), &error);
        EXPECT_TRUE(m_started) << error;
        WaitFor("blc status", [](const std::string& s) { return !Has(s, "activating"); });
    }
    ~ChipDaemon() { m_sim.Stop(); }

    std::string Run(std::vector<std::string> words, int* code = nullptr) {
        words.insert(words.begin(), m_root.Path());
        std::ostringstream out, err;
        const int result = velmora::sim::SimCli::Run(words, out, err);
        if (code)
            *code = result;
        return out.str() + err.str();
    }
    std::string Run(const std::string& line) {
        std::vector<std::string> words;
        std::istringstream in(line);
        for (std::string w; in >> w;)
            words.push_back(w);
        return Run(words);
    }
    // Asks until the answer is what is wanted: the state, not the time (the bound only against a hang).
    std::string WaitFor(const std::string& line, const std::function<bool(const std::string&)>& wanted) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        std::string answer;
        while (std::chrono::steady_clock::now() < giveUp && m_started) {
            answer = Run(line);
            if (wanted(answer))
                return answer;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ADD_FAILURE() << line << " never gave what was wanted: " << answer;
        return answer;
    }
    std::string DriversLog() const {
        std::ifstream in(velmora::sim::SimPaths::Dir(m_root.Path()) + "/drivers.log");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string HostPath(const std::string& relative) const { return m_root.Path() + "/" + relative; }
    static std::u16string RegistryText(const WCHAR* key, const WCHAR* name) {
        velmora::Registry::Reopen(); // what the simulator wrote
        CRegistryKey k;
        const WCHAR* text = k.Open(HKEY_LOCAL_MACHINE, key, KEY_READ) ? k.QueryValue(name) : nullptr;
        return text ? text : u"";
    }
    void SetSniffMethod(DWORD method) {
        velmora::Registry::Reopen();
        CRegistryKey hci;
        hci.Open(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Bluetooth\\hci", KEY_ALL_ACCESS);
        hci.SetDWORD(u"SniffMethod", method);
    }

private:
    static void List(const WCHAR* key, const WCHAR* dll, const WCHAR* prefix) {
        CRegistryKey k;
        k.Create(HKEY_LOCAL_MACHINE, key);
        k.SetString(u"Dll", dll);
        k.SetString(u"Prefix", prefix);
        k.SetDWORD(u"Index", 1);
    }

    DriverRoot m_root;
    velmora::sim::SimulatorProcess m_sim;
    bool m_started = false;
};

// The packet bytes of `chip frames` lines of one direction, in order.
std::vector<std::string> FramePackets(const std::string& frames, const std::string& direction) {
    std::vector<std::string> packets;
    for (const std::string& line : Lines(frames)) {
        std::istringstream in(line);
        std::string ms, dir;
        in >> ms >> dir;
        if (dir != direction)
            continue;
        const size_t start = line.find(dir) + dir.size() + 1, bar = line.find(" | ");
        packets.push_back(line.substr(start, bar - start));
    }
    return packets;
}

// A btsnoop reader of the tests' own: header, then records of {lengths, flags, drops, timestamp, packet}.
struct SnoopRecord {
    uint32_t flags;
    uint64_t micros;
    std::string packet; // as `chip frames` writes it
};
struct Snoop {
    bool headerOk = false;
    uint32_t datalink = 0;
    size_t size = 0;
    std::vector<SnoopRecord> records;
};

uint64_t BigEndian(const std::string& b, size_t at, int n) {
    uint64_t v = 0;
    for (int i = 0; i < n; ++i)
        v = v << 8 | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
    return v;
}

Snoop ReadSnoop(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Snoop s;
    s.size = b.size();
    if (b.size() < 16)
        return s;
    s.headerOk = b.compare(0, 8, std::string("btsnoop\0", 8)) == 0 && BigEndian(b, 8, 4) == 1;
    s.datalink = static_cast<uint32_t>(BigEndian(b, 12, 4));
    for (size_t at = 16; at + 24 <= b.size();) {
        const size_t length = BigEndian(b, at, 4);
        EXPECT_EQ(BigEndian(b, at + 4, 4), length);
        EXPECT_EQ(BigEndian(b, at + 12, 4), 0u);
        SnoopRecord r{static_cast<uint32_t>(BigEndian(b, at + 8, 4)), BigEndian(b, at + 16, 8), ""};
        if (at + 24 + length > b.size())
            break;
        for (size_t i = 0; i < length; ++i) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%s%02X", i ? " " : "", static_cast<uint8_t>(b[at + 24 + i]));
            r.packet += hex;
        }
        s.records.push_back(r);
        at += 24 + length;
    }
    return s;
}

// The day of a btsnoop timestamp (microseconds since the start of year 0) as the host's local date.
std::string SnoopDay(uint64_t micros) {
    constexpr uint64_t kUnixEpoch = 0x00DCDDB30F2F8000ull;
    const time_t seconds = static_cast<time_t>((micros - kUnixEpoch) / 1000000);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", std::gmtime(&seconds));
    return text;
}

std::string Today() {
    const time_t now = std::time(nullptr);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", std::gmtime(&now));
    return text;
}

// The chip's power-ups so far, from `chip status`: one per bring-up.
int PowerUps(const std::string& status) {
    const size_t at = status.find("power-ups ");
    return at == std::string::npos ? -1 : std::atoi(status.c_str() + at + 10);
}

TEST(ChipDaemonTest, TheLoadConfiguresTheChipFreesThePortAndDumpsItsTraffic) {
    ChipDaemon sim(1);
    const std::string status = sim.Run("blc status");
    EXPECT_TRUE(Has(status, "BLC1: loaded")) << status;
    EXPECT_TRUE(Has(status, "port COM1: free")) << status;

    const std::string frames = sim.Run("chip frames");
    const std::vector<std::string> in = FramePackets(frames, "in");
    ASSERT_FALSE(in.empty()) << frames;
    EXPECT_EQ(in[0], kSyncFrame); // no byte of it needs escaping: on the line C0 ... C0
    EXPECT_EQ(sim.Run("chip keys"), kKeys);
    const std::string chip = sim.Run("chip status");
    EXPECT_TRUE(Has(chip, "key write sequence numbers 0 1 2 3\n")) << chip;
    EXPECT_TRUE(Has(chip, "warm resets 1, sequence numbers 0\n")) << chip;
    EXPECT_TRUE(Has(sim.DriversLog(), "<HCI_OpenConnection> Done. Result: 0")) << sim.DriversLog();
    EXPECT_EQ(ChipDaemon::RegistryText(u"Software\\Microsoft\\Bluetooth\\hci", u"BC_Version"),
              u"TORVEN_V2.0_20160802");

    // The dump, read back by our own reader, holds the chip's frames packet for packet.
    const Snoop snoop = ReadSnoop(sim.HostPath("Temp/hcidump.log"));
    EXPECT_TRUE(snoop.headerOk);
    EXPECT_EQ(snoop.datalink, 1003u);
    std::vector<std::string> sent, received;
    uint64_t last = 0;
    for (const SnoopRecord& r : snoop.records) {
        (r.flags == 0 ? sent : received).push_back(r.packet);
        EXPECT_LE(r.flags, 1u);
        EXPECT_GE(r.micros, last);
        last = r.micros;
    }
    ASSERT_FALSE(snoop.records.empty());
    EXPECT_EQ(SnoopDay(snoop.records.front().micros), Today());
    EXPECT_EQ(sent, in);
    // What the chip sent before the driver's receive thread listened is not in the dump.
    const std::vector<std::string> out = FramePackets(frames, "out");
    ASSERT_LE(received.size(), out.size());
    EXPECT_EQ(received, std::vector<std::string>(out.end() - static_cast<long>(received.size()), out.end()));
    EXPECT_GE(received.size(), out.size() - 1);

    // SniffMethod 2: the header alone, of type 1001; 0: no file.
    sim.SetSniffMethod(2);
    EXPECT_TRUE(Has(sim.Run("blc ioctl 0x224004"), "result TRUE, last error 0"));
    const Snoop header = ReadSnoop(sim.HostPath("Temp/hcidump.log"));
    EXPECT_EQ(header.size, 16u);
    EXPECT_EQ(header.datalink, 1001u);
    sim.SetSniffMethod(0);
    std::filesystem::remove(sim.HostPath("Temp/hcidump.log"));
    EXPECT_TRUE(Has(sim.Run("blc ioctl 0x224004"), "result TRUE, last error 0"));
    EXPECT_FALSE(std::filesystem::exists(sim.HostPath("Temp/hcidump.log")));
}

TEST(ChipDaemonTest, ControlsDriveThePowerPinAndTheKitReachesTheDriverAndItsReceiver) {
    ChipDaemon sim(0);
    EXPECT_TRUE(Has(sim.Run("blc ioctl 0x224008"), "result TRUE, last error 0"));
    std::string chip = sim.Run("chip status");
    EXPECT_TRUE(Has(chip, "power off")) << chip;
    EXPECT_TRUE(Has(chip, "0x80032010 0x80032000 0x80032008 0x80032010 0x80032020 0x80032000 0x8003200C\n"))
        << chip;
    EXPECT_TRUE(Has(sim.Run("blc ioctl 0x22400C"), "result TRUE, last error 0"));
    chip = sim.Run("chip status");
    EXPECT_TRUE(Has(chip, "power on")) << chip;
    const std::string pins = Lines(chip).back();
    EXPECT_TRUE(Has(sim.Run("blc ioctl 0x22401C"), "result TRUE, last error 0"));
    EXPECT_EQ(Lines(sim.Run("chip status")).back(), pins); // the power-on control does nothing
    EXPECT_TRUE(Has(sim.Run("kit power"), "result TRUE"));
    EXPECT_TRUE(Has(sim.Run("blc status"), "controls got 4 0x224008 0x22400C 0x22401C 0x22401C\n"))
        << sim.Run("blc status");

    // A receiver registered by "ThreadinId" gets 200 and the address for a good SPP connection only.
    EXPECT_TRUE(Has(sim.Run("kit receiver register"), "wave-in property 1 result 0"));
    // Posts arrive in order: once a later one is in, an earlier one would be too.
    sim.Run("kit port 2 4 1 00:11:22:33:44:55");
    sim.Run("kit port 2 4 0 0A:1B:2C:3D:4E:5F");
    EXPECT_EQ(sim.WaitFor("kit messages", [](const std::string& s) { return Has(s, "200 0"); }),
              "200 0\nSPPBtAddress 0A:1B:2C:3D:4E:5F (34 bytes)\n");
    sim.Run("kit port 2 4 7 00:11:22:33:44:55");
    sim.Run("kit port 4 4 0 00:11:22:33:44:55");
    EXPECT_EQ(sim.WaitFor("kit messages", [](const std::string& s) { return Has(s, "201 0"); }),
              "200 0\n201 0\nSPPBtAddress 0A:1B:2C:3D:4E:5F (34 bytes)\n");
    // The wave driver's hook posts a sink stream's opening and publishes the phone in its own key.
    sim.Run("kit a2dp 2 codec 0x21 addr 01:02:03:0A:0B:0C");
    EXPECT_TRUE(Has(sim.WaitFor("kit messages", [](const std::string& s) { return Has(s, "101 0"); }),
                    "201 0\n105 33\n101 0\n"));
    EXPECT_EQ(ChipDaemon::RegistryText(u"Drivers\\BuiltIn\\BtKit", u"BtAddress"), u"01:02:03:0A:0B:0C");
    EXPECT_TRUE(Has(sim.Run("kit sbc 0x30"), "kept 0x20"));
    // The serial iPod finds the chip's port taken.
    int code = 0;
    EXPECT_TRUE(Has(sim.Run({"ipod", "plug", "serial"}, &code), "the serial port COM1 is taken"));
    EXPECT_NE(code, 0);
}

TEST(ChipDaemonTest, DamagedFramesLostAcknowledgementsAndARestartStillDeliverEveryKey) {
    ChipDaemon sim(0);
    for (const char* fault : {"chip fault crc 3", "chip fault header 5", "chip fault parity 7",
                              "chip fault ack 4", "chip fault seq 2", "chip fault dupacks 20"})
        EXPECT_EQ(sim.Run(fault), "");
    EXPECT_TRUE(Has(sim.Run("blc ioctl 0x224004"), "result TRUE, last error 0"));
    EXPECT_EQ(sim.Run("chip keys"), kKeys);
    const std::string frames = sim.Run("chip frames");
    for (const char* seen : {"bad crc", "bad header", "parity hit", "lost"})
        EXPECT_TRUE(Has(frames, seen)) << seen << "\n" << frames;

    // A failing key write ends the file with 13 (no report before); the next attempt succeeds.
    EXPECT_TRUE(Has(sim.Run("chip fault dupacks 0"), "usage: chip fault"));
    EXPECT_EQ(sim.Run("chip fault none"), "");
    EXPECT_TRUE(Has(sim.Run("blc status"), "bcsp report none"));
    EXPECT_EQ(sim.Run("chip fault status 2 5"), "");
    EXPECT_TRUE(Has(sim.Run("blc ioctl 0x224004"), "result TRUE, last error 0"));
    EXPECT_TRUE(Has(sim.Run("blc status"), "bcsp report 13 Error configuring chip"));

    // A reply later than the driver waits fails that write with 13; the next attempt succeeds.
    EXPECT_EQ(sim.Run("chip fault late 2 1000"), "");
    EXPECT_TRUE(Has(sim.Run("blc ioctl 0x224004"), "result TRUE, last error 0"));
    EXPECT_EQ(sim.Run("chip keys"), kKeys);

    // A SYNC while the link is active ends that attempt; the next one writes every key.
    EXPECT_EQ(sim.Run("chip fault sync 2"), "");
    const int before = PowerUps(sim.Run("chip status"));
    EXPECT_TRUE(Has(sim.Run("blc ioctl 0x224004"), "result TRUE, last error 0"));
    EXPECT_EQ(PowerUps(sim.Run("chip status")), before + 2);
    EXPECT_EQ(sim.Run("chip keys"), kKeys);

    // Without acknowledgements a packet goes out 20 times and the link fails, attempt after attempt; the
    // failure wakes the reply's wait with no reply, which fails the key write with 13.
    EXPECT_EQ(sim.Run("chip fault noack"), "");
    const std::string failed = sim.Run("blc ioctl 0x224004");
    EXPECT_TRUE(Has(failed, "result FALSE, last error 13")) << failed;
    int sends = 0;
    for (const std::string& line : Lines(sim.Run("chip frames")))
        sends += Has(line, " in ") && Has(line, "| rel seq 0 ack 0 ch 2");
    EXPECT_EQ(sends, 20);
}

TEST(ChipDaemonTest, AChipThatNeverAnswersFailsTheLoadAndTheConfigure) {
    ChipDaemon sim(0);
    // Chatter on the link channel without SYNC_RESP never counts as a link.
    EXPECT_EQ(sim.Run("chip fault chatter"), "");
    EXPECT_TRUE(Has(sim.Run("blc ioctl 0x224004"), "result FALSE, last error 110"));
    EXPECT_TRUE(Has(sim.Run("blc status"), "bcsp report 110 Error opening connection"));

    EXPECT_EQ(sim.Run("chip fault none"), "");
    EXPECT_EQ(sim.Run("chip fault silent"), "");
    const size_t timeouts = Lines(sim.DriversLog()).size();
    const std::string reload = sim.Run("blc reload");
    EXPECT_TRUE(Has(reload, "BLC1: not loaded (error 55)")) << reload;
    size_t attempts = 0;
    const std::vector<std::string> log = Lines(sim.DriversLog());
    for (size_t i = timeouts; i < log.size(); ++i)
        attempts += Has(log[i], "Wait inSyncEvent timeout = 3s");
    EXPECT_EQ(attempts, 4u);
    const std::string status = sim.Run("blc status");
    EXPECT_TRUE(Has(status, "bcsp report 110 Error opening connection")) << status;
    EXPECT_TRUE(Has(sim.Run("blc ioctl 0x224004"), "BLC1: cannot be opened"));
}

} // namespace
