// Our hooks in the Bluetooth kit's drivers: what they post to the registered thread, what they publish
// in the registry, the sampling rate they pick and the power request they pass to "BLC1:".
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/RegistryKey.h"
#include "DriverRoot.h"
#include "drivers/BtSoundHooks.h"
#include "drivers/PortEventHooks.h"
#include "drivers/SbcRateChoice.h"
#include "drivers/UartPowerRequest.h"
#include "velmora/StreamDriver.h"

namespace {

constexpr const WCHAR* kHci = u"software\\microsoft\\bluetooth\\hci";
constexpr const WCHAR* kSoundKey = u"Drivers\\BuiltIn\\BTSound";
// Listed in the order in which the address is printed, so byte 0 is the leading "00" of the text
// in AddressBytes.
const BYTE kPhone[6] = {0x00, 0x1A, 0x7D, 0xDA, 0x71, 0x13};

// The defaulted comparison lets a test check a whole list of posts at once, order included.
struct Post {
    DWORD thread;
    UINT message;
    LPARAM lParam;
    bool operator==(const Post&) const = default;
};

// Stands in for the kit's A2DP side. One result serves all the operations, so a test sets it just
// before the call it cares about. Only connection attempts are counted.
class FakeKit : public IKitA2dp {
public:
    DWORD status = kNotConnected, result = 0;
    int creates = 0;
    DWORD ConnectionStatus() override { return status; }
    DWORD CreateConnection() override {
        ++creates;
        return result;
    }
    DWORD Disconnect() override { return result; }
    DWORD StartStream() override { return result; }
    DWORD NextStreamOperation() override { return result; }
};

class KitHooksTest : public ::testing::Test {
protected:
    // The root's registry starts empty. The helpers and the rate test open these keys rather than
    // create them, so they must exist first.
    void SetUp() override {
        CRegistryKey key;
        ASSERT_TRUE(key.Create(HKEY_LOCAL_MACHINE, kHci));
        ASSERT_TRUE(key.Create(HKEY_LOCAL_MACHINE, kSoundKey));
    }
    // The returned function appends to the fixture's own list instead of posting to a thread. Hook
    // objects made in the same test therefore share one list, which the caller must allow for.
    KitPostFn Recorder() {
        return [this](DWORD thread, UINT message, LPARAM lParam) {
            posts.push_back({thread, message, lParam});
        };
    }
    // Returns the stored bytes as they are, so a check also covers the stored length and a
    // terminator if there is one. A missing key, a missing value and a value longer than 64 bytes
    // all come back empty; the registry type is not compared.
    static std::vector<BYTE> RawValue(const WCHAR* keyName, const WCHAR* value) {
        HKEY key = nullptr;
        std::vector<BYTE> bytes(64);
        DWORD size = static_cast<DWORD>(bytes.size()), type = 0;
        if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, keyName, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return {};
        LONG r = RegQueryValueEx(key, value, nullptr, &type, bytes.data(), &size);
        RegCloseKey(key);
        if (r != ERROR_SUCCESS)
            return {};
        // The query has replaced the buffer's capacity in size with the value's length, so this
        // trims the unused rest of the 64 bytes.
        bytes.resize(size);
        return bytes;
    }
    static std::vector<BYTE> AddressBytes() {
        std::u16string text = u"00:1A:7D:DA:71:13";
        const BYTE* p = reinterpret_cast<const BYTE*>(text.data());
        // The text has 17 characters of two bytes each, which makes 34 bytes. The terminator is
        // left out, so the hooks must store the address without one.
        return std::vector<BYTE>(p, p + 34);
    }
    // Stores the thread id that the port hooks post to. It can be set after the hooks object is
    // made, because the id is looked up when an event arrives.
    static void SetThreadinId(DWORD id) {
        CRegistryKey key;
        ASSERT_TRUE(key.Open(HKEY_LOCAL_MACHINE, kHci, KEY_ALL_ACCESS));
        key.SetDWORD(u"ThreadinId", id);
    }

    DriverRoot m_root;
    std::vector<Post> posts;
    FakeKit kit;
};

// Builds an event that is complete enough for the hooks to publish its address. Stream type 1, the
// default, is the sink kind that gets posted; 0 is the source kind that stays silent. The codec
// byte 0x21 is there to be recognised again in a post.
KitA2dpEvent Event(int id, int streamType = 1) {
    KitA2dpEvent e;
    e.id = id;
    e.streamType = streamType;
    std::copy(kPhone, kPhone + 6, e.remote);
    e.codecFirstByte = 0x21;
    return e;
}

} // namespace

TEST_F(KitHooksTest, TheSetPropertyMessageRegistersAndDrivesTheConnection) {
    CBtSoundHooks hooks(kit, kSoundKey, Recorder());
    EXPECT_EQ(hooks.SetProperty(1, 77), 1u); // the wave-in device is closed
    hooks.OnWaveInOpen(true);
    // An unknown property number has a result of its own, 11, distinct from the 1 of a refused
    // request.
    EXPECT_EQ(hooks.SetProperty(9, 0), 11u);
    EXPECT_EQ(hooks.SetProperty(1, 77), 0u);
    // Thread 0 is refused, and the refusal must leave the earlier registration of 77 in place.
    EXPECT_EQ(hooks.SetProperty(1, 0), 1u);
    EXPECT_EQ(hooks.RegisteredThread(), 77u);
    kit.status = 0; // connected: no new attempt
    EXPECT_EQ(hooks.SetProperty(2, 0), 1u);
    EXPECT_EQ(kit.creates, 0);
    kit.status = IKitA2dp::kNotConnected;
    // The kit's code 2 must come back as 0 from SetProperty, while the 5 set further down comes
    // back as 1.
    kit.result = 2; // pending counts as done
    EXPECT_EQ(hooks.SetProperty(2, 0), 0u);
    EXPECT_EQ(kit.creates, 1);
    kit.result = 5;
    EXPECT_EQ(hooks.SetProperty(4, 0), 1u);
    hooks.OnWaveInOpen(true); // a new open forgets the thread
    EXPECT_EQ(hooks.RegisteredThread(), 0u);
}

TEST_F(KitHooksTest, ASinkStreamsLifeIsPostedAndItsPhonePublished) {
    CBtSoundHooks hooks(kit, kSoundKey, Recorder());
    hooks.OnWaveInOpen(true);
    hooks.SetProperty(1, 77);
    hooks.OnA2dpEvent(Event(KitA2dpEvent::kOpened));
    hooks.OnA2dpEvent(Event(KitA2dpEvent::kStarted));
    hooks.OnA2dpEvent(Event(KitA2dpEvent::kSuspended));
    KitA2dpEvent cancelled = Event(KitA2dpEvent::kClosed);
    // A close with the cancelled status goes in just before an ordinary one, so the list below
    // covers both.
    cancelled.status = CBtSoundHooks::kCancelled;
    hooks.OnA2dpEvent(cancelled);
    hooks.OnA2dpEvent(Event(KitA2dpEvent::kClosed));
    KitA2dpEvent down = Event(KitA2dpEvent::kSignalDown);
    down.reason = 0x13;
    hooks.OnA2dpEvent(Event(KitA2dpEvent::kSignalUp));
    EXPECT_TRUE(hooks.SignallingConnected());
    hooks.OnA2dpEvent(down);
    EXPECT_FALSE(hooks.SignallingConnected());
    // Seven events give eight posts, so the two do not pair one to one. The order counts: the post
    // with the codec byte comes first, and the last carries the reason 0x13 given to the
    // signal-down event.
    EXPECT_EQ(posts, (std::vector<Post>{{77, 105, 0x21},
                                        {77, 101, 0},
                                        {77, 101, 0},
                                        {77, 103, 0},
                                        {77, 104, 0},
                                        {77, 102, 0},
                                        {77, 107, 0},
                                        {77, 108, 0x13}}));
    EXPECT_EQ(RawValue(kSoundKey, u"BtAddress"), AddressBytes());
}

TEST_F(KitHooksTest, ASourceStreamPostsNothingAndNoThreadMeansNoPost) {
    CBtSoundHooks hooks(kit, kSoundKey, Recorder());
    hooks.OnWaveInOpen(true);
    hooks.SetProperty(1, 77);
    // Raw event numbers, sent with stream type 0 while a thread is registered. Only the stream
    // type can then be what keeps them from being posted.
    for (int id : {2, 8, 11, 12, 14, 23, 24})
        hooks.OnA2dpEvent(Event(id, 0));
    EXPECT_TRUE(posts.empty());
    EXPECT_TRUE(RawValue(kSoundKey, u"BtAddress").empty());
    // No thread is registered with this second object. The address was still absent a moment ago,
    // so the value found below can only come from its one event.
    CBtSoundHooks unregistered(kit, kSoundKey, Recorder());
    unregistered.OnA2dpEvent(Event(KitA2dpEvent::kOpened));
    EXPECT_TRUE(posts.empty());
    EXPECT_EQ(RawValue(kSoundKey, u"BtAddress"), AddressBytes()); // the address is written regardless
}

TEST_F(KitHooksTest, TheSamplingRateFollowsTheRegistryWhenTheRateIsShared) {
    // With 44.1 and 48 kHz shared, a registry rate of 48000 picks 48, while 22050 or no value at
    // all picks 44.1. With 16 and 32 kHz shared, 16000 picks 16 and 44100, which is not on offer,
    // picks 32. With nothing shared the answer is 0.
    struct Case {
        uint8_t supported;
        DWORD samplesPerSec;
        bool set;
        uint8_t chosen;
    } cases[] = {
        {kSbc44k | kSbc48k, 48000, true, kSbc48k}, {kSbc44k | kSbc48k, 22050, true, kSbc44k},
        {kSbc44k | kSbc48k, 0, false, kSbc44k},    {kSbc16k | kSbc32k, 16000, true, kSbc16k},
        {kSbc16k | kSbc32k, 44100, true, kSbc32k}, {0, 44100, true, 0},
    };
    // One object serves all the cases, so the choice must read the registry at each call and not
    // keep an earlier rate.
    CBtSoundHooks hooks(kit, kSoundKey, Recorder());
    for (const Case& c : cases) {
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, kHci, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
        // A case without a rate has to remove the value, since the case before it left one in the
        // same registry.
        if (c.set)
            RegSetValueEx(key, u"SamplesPerSec", 0, REG_DWORD,
                          reinterpret_cast<const BYTE*>(&c.samplesPerSec), 4);
        else
            RegDeleteValue(key, u"SamplesPerSec");
        RegCloseKey(key);
        EXPECT_EQ(hooks.ChooseSamplingFrequency(c.supported), c.chosen) << c.samplesPerSec;
    }
}

TEST_F(KitHooksTest, OnlyASuccessfulPortConnectionIsAnnounced) {
    CPortEventHooks hooks(Recorder());
    hooks.OnPortEvent(CPortEventHooks::kConnected, CPortEventHooks::kSpp, 0, kPhone);
    EXPECT_TRUE(posts.empty()); // no thread id
    EXPECT_TRUE(RawValue(kHci, u"SPPBtAddress").empty());
    SetThreadinId(42);
    // Status 5 stands for a failed connection: even with a thread id set it must neither post nor
    // write the address.
    hooks.OnPortEvent(CPortEventHooks::kConnected, CPortEventHooks::kSpp, 5, kPhone);
    EXPECT_TRUE(posts.empty());
    EXPECT_TRUE(RawValue(kHci, u"SPPBtAddress").empty());
    hooks.OnPortEvent(CPortEventHooks::kConnected, CPortEventHooks::kSpp, 0, kPhone);
    hooks.OnPortEvent(CPortEventHooks::kConnected, CPortEventHooks::kIap, 0, kPhone);
    // Neither of the two known kinds: the five events from here on the list yield four posts, and
    // this one adds none.
    hooks.OnPortEvent(CPortEventHooks::kConnected, 7, 0, kPhone);
    hooks.OnPortEvent(CPortEventHooks::kDisconnected, CPortEventHooks::kSpp, 0, kPhone);
    hooks.OnPortEvent(CPortEventHooks::kDisconnected, CPortEventHooks::kIap, 0, kPhone);
    EXPECT_EQ(posts, (std::vector<Post>{{42, 200, 0}, {42, 202, 0}, {42, 201, 0}, {42, 203, 0}}));
    EXPECT_EQ(RawValue(kHci, u"SPPBtAddress"), AddressBytes());
}

namespace {

// Records each control code it is sent and can be told to fail first. A failed call is recorded
// too, which is how the test sees the retry.
class RecordingBlc : public velmora::StreamDriver {
public:
    std::vector<DWORD> codes;
    int failures = 0;
    DWORD Open(DWORD, DWORD) override { return 1; }
    BOOL Close(DWORD) override { return TRUE; }
    BOOL IoControl(DWORD, DWORD code, void*, DWORD, void*, DWORD, DWORD*) override {
        codes.push_back(code);
        // Fails while the counter is above zero. With failures at 1 the first call returns FALSE
        // and the second TRUE; after that the counter runs below zero and calls keep succeeding.
        return failures-- > 0 ? FALSE : TRUE;
    }
};

} // namespace

TEST_F(KitHooksTest, ThePowerRequestAsksTheChipDriverAndTriesOnceMore) {
    EXPECT_TRUE(RequestRadioPower()); // no "BLC1:": logged, still a success
    auto blc = std::make_shared<RecordingBlc>();
    ASSERT_TRUE(velmora::DeviceManager::Register(u"BLC1:", blc));
    EXPECT_TRUE(RequestRadioPower());
    blc->failures = 1;
    EXPECT_TRUE(RequestRadioPower());
    // Devices are registered through static calls, not in the fixture, so the name is taken out
    // again here. The shared pointer keeps the recorded codes readable.
    velmora::DeviceManager::Unregister(u"BLC1:");
    // The request without a driver records nothing, the plain one records one code, and the one
    // that fails first records two: three in all.
    EXPECT_EQ(blc->codes, (std::vector<DWORD>{0x22401C, 0x22401C, 0x22401C}));
}
