// The simulated phones' audio: music and speech paced by the phone's own clock in chunks of changing
// size, the SCO link going with the last call, and the record of the car's speech.
#include <gtest/gtest.h>

#include <numeric>
#include <set>

#include "sim/phone/PhoneAudioSource.h"
#include "sim/phone/SimPhone.h"
#include "velmora/WaveDevices.h"

using velmora::sim::PhoneAudioSource;
using velmora::sim::PhoneFrameKind;
using velmora::sim::SimPhone;

namespace {

std::vector<uint8_t> Join(const std::vector<std::vector<uint8_t>>& chunks) {
    std::vector<uint8_t> out;
    for (const auto& c : chunks)
        out.insert(out.end(), c.begin(), c.end());
    return out;
}

std::vector<uint8_t> Speech(std::initializer_list<uint16_t> samples) {
    std::vector<uint8_t> out;
    for (uint16_t s : samples) {
        out.push_back(static_cast<uint8_t>(s));
        out.push_back(static_cast<uint8_t>(s >> 8));
    }
    return out;
}

TEST(PhoneAudioSource, SendsThePatternInOrderAtItsClocksPaceInChangingChunks) {
    const struct {
        double speed;
        uint64_t bytesIn10s;
    } cases[] = {{1.0, 1764000}, {1.01, 1781640}, {0.99, 1746360}};
    for (const auto& c : cases) {
        PhoneAudioSource music({}, 44100 * 4, 2, c.speed, PhoneAudioSource::MusicChunks(), 1000);
        std::vector<uint8_t> sent;
        std::set<size_t> sizes;
        for (uint64_t t = 1000; t <= 11000; t += 10) {
            for (auto& chunk : music.Due(t)) {
                sizes.insert(chunk.size());
                sent.insert(sent.end(), chunk.begin(), chunk.end());
            }
        }
        // Whole chunks only: what is due but does not make the next chunk waits.
        EXPECT_LE(sent.size(), c.bytesIn10s) << c.speed;
        EXPECT_GT(sent.size(), c.bytesIn10s - 9000) << c.speed;
        EXPECT_EQ(sent.size(), music.Sent());
        EXPECT_TRUE(sizes.count(4) && sizes.count(9000)) << "a few bytes to over 8192";
        std::vector<uint8_t> want(sent.size());
        uint64_t frame = 0;
        velmora::WavePattern::Fill(want.data(), want.size() - want.size() % 4, 2, &frame);
        EXPECT_TRUE(std::equal(sent.begin(), sent.end() - static_cast<long>(sent.size() % 4), want.begin()))
            << c.speed;
    }
}

TEST(PhoneAudioSource, RepeatsAFilesSamplesAndSendsNothingBeforeItsStart) {
    PhoneAudioSource speech({1, 2, 3, 4, 5}, 1000, 1, 1.0, {4}, 100);
    EXPECT_TRUE(speech.Due(50).empty());
    EXPECT_TRUE(speech.Due(103).empty());
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 1, 2}), Join(speech.Due(112)));
}

TEST(SimPhone, RecordsTheCarsSpeechAsZerosPatternOrOther) {
    SimPhone phone({1, 2, 3, 4, 5, 6}, "Pixel", 1);
    phone.ReceiveSco(Speech({0, 0, 0}));
    phone.ReceiveSco(Speech({1, 2, 3}));
    phone.ReceiveSco(Speech({4, 5}));         // goes on: one record
    phone.ReceiveSco(Speech({0, 0}));         // muted
    phone.ReceiveSco(Speech({65534, 65535})); // unmuted: the microphone went on meanwhile
    phone.ReceiveSco(Speech({1, 2}));         // wraps past zero
    phone.ReceiveSco(Speech({2, 3}));         // a frame repeated
    phone.ReceiveSco(Speech({0}));
    phone.ReceiveSco(Speech({7, 9})); // a frame lost
    EXPECT_EQ((std::vector<std::string>{"sco-uplink zeros", "sco-uplink pattern", "sco-uplink zeros",
                                        "sco-uplink pattern", "sco-uplink other", "sco-uplink zeros",
                                        "sco-uplink other"}),
              phone.Records());
}

TEST(SimPhone, MusicFlowsWhileStreamingAndSpeechWhileTheCallsAudioIsInTheCar) {
    SimPhone phone({1, 2, 3, 4, 5, 6}, "Pixel", 1);
    phone.Handle("connected a2dp"); // the stack took the phone's connect
    phone.Play({}, 1.0, 0);
    phone.Speak({}, 0);
    auto kinds = [](const SimPhone::Frames& frames) {
        size_t music = 0, speech = 0;
        for (const auto& f : frames) {
            music += f.kind == PhoneFrameKind::A2dpAudio;
            speech += f.kind == PhoneFrameKind::ScoAudio;
        }
        return std::pair{music, speech};
    };
    auto [music, speech] = kinds(phone.Tick(100));
    EXPECT_GT(music, 0u);
    EXPECT_EQ(0u, speech); // the call's audio is on the phone
    phone.Ring("5551234");
    phone.Answer();
    phone.Audio(true);
    phone.Stream(false);
    std::tie(music, speech) = kinds(phone.Tick(200));
    EXPECT_EQ(0u, music);
    EXPECT_GT(speech, 0u);
    // The last call's end takes the SCO link with it.
    const SimPhone::Frames ended = phone.Hangup(std::nullopt);
    ASSERT_FALSE(ended.empty());
    EXPECT_EQ("audio off", ended.back().PayloadText());
    EXPECT_EQ(0u, kinds(phone.Tick(300)).second);
}

} // namespace
