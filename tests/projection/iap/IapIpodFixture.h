// A root with the simulated "LNG1:" and "I2C1:" drivers, the USB path opened as the current link, and
// the test playing the iPod's side frame by frame with the simulator's own codec.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

#include "fixtures/PumpUntil.h"
#include "fixtures/ShellTestRoot.h"
#include "projection/iap/CIapAuthChip.h"
#include "projection/iap/CIapLink.h"
#include "projection/iap/CIapLngChannel.h"
#include "projection/iap/CIapStreamTransport.h"
#include "projection/iap/IapStackValues.h"
#include "sim/ipod/CoprocessorDriver.h"
#include "sim/ipod/IpodSocketEnd.h"
#include "sim/ipod/IpodWireDecoder.h"
#include "velmora/StreamDriver.h"

class IapIpodFixture : public ShellTestRoot, public IIapDisconnect {
protected:
    using Frame = velmora::sim::IpodWireFrame;
    using Bytes = std::vector<uint8_t>;

    void SetUp() override {
        ShellTestRoot::SetUp();
        IapStackValues::Reset();
        m_lng = std::make_shared<velmora::sim::LngDriver>();
        m_chip = std::make_shared<velmora::sim::CoprocessorDriver>(VELMORA_IAP_CREDENTIALS);
        velmora::DeviceManager::Unregister(u"LNG1:");
        velmora::DeviceManager::Unregister(u"I2C1:");
        ASSERT_TRUE(velmora::DeviceManager::Register(u"LNG1:", m_lng));
        ASSERT_TRUE(velmora::DeviceManager::Register(u"I2C1:", m_chip));
        ASSERT_TRUE(m_ipod.Plug(*m_lng));
        CIapAuthChip::Instance().SetChannel(CIapI2CChannel::Open(u"I2C1:", 0x23, 0x22, 100000));
    }
    void TearDown() override {
        if (IapRef<CIapLink> link = CIapLink::GetCurrent())
            link->Close();
        CIapLink::ForgetCurrent();
        CIapAuthChip::Instance().SetChannel({});
        velmora::DeviceManager::Unregister(u"LNG1:");
        velmora::DeviceManager::Unregister(u"I2C1:");
        IapStackValues::Reset();
        ShellTestRoot::TearDown();
    }
    void OnDisconnect() override { ++m_disconnects; }

    // The USB path as the device opens it, with a fresh registry, started as the current link.
    void StartLink() {
        IapRef<CIapLngDevice> device(new CIapLngDevice(u"LNG1:", this));
        IapRef<CIapLngChannel> channel(new CIapLngChannel(device));
        ASSERT_TRUE(channel->Open());
        m_registry = new CIapHandlerRegistry;
        IapRef<CIapLink> link(new CIapLink(m_registry));
        link->SetTransport(IapRef<CIapTransport>(new CIapStreamTransport(channel)));
        ASSERT_TRUE(CIapLink::Start(link));
    }

    // The next n frames the accessory wrote (fewer only when it stops writing for a long while).
    std::vector<Frame> Expect(size_t n) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (m_frames.size() < n && std::chrono::steady_clock::now() < giveUp) {
            const Bytes got = m_ipod.Take(50);
            m_decoder.Feed(got.data(), got.size(), [this](const Frame& f) { m_frames.push_back(f); });
        }
        std::vector<Frame> out(m_frames.begin(),
                               m_frames.begin() + static_cast<long>(std::min(n, m_frames.size())));
        m_frames.erase(m_frames.begin(), m_frames.begin() + static_cast<long>(out.size()));
        return out;
    }
    Frame ExpectOne() {
        auto frames = Expect(1);
        return frames.empty() ? Frame{0xEE, 0xEEEE, false, 0, {}, "nothing came"} : frames[0];
    }
    // Whatever comes within a short while: for checking that nothing more is sent.
    std::vector<Frame> Quiet() {
        const Bytes got = m_ipod.Take(300);
        m_decoder.Feed(got.data(), got.size(), [this](const Frame& f) { m_frames.push_back(f); });
        return std::exchange(m_frames, {});
    }
    // The iPod answers; with ids on its frames carry the transaction id.
    void Answer(uint8_t lingo, uint16_t command, Bytes params, uint16_t transaction = 0) {
        Frame f;
        f.lingo = lingo;
        f.command = command;
        f.hasTransaction = m_decoder.TransactionIds();
        f.transaction = transaction;
        f.params = std::move(params);
        ASSERT_TRUE(m_ipod.Send(f.Encode()));
    }
    void Ack(uint8_t command, uint8_t status, uint16_t transaction = 0) {
        Answer(0, 0x02, {status, command}, transaction);
    }

    std::shared_ptr<velmora::sim::LngDriver> m_lng;
    std::shared_ptr<velmora::sim::CoprocessorDriver> m_chip;
    velmora::sim::IpodSocketEnd m_ipod;
    velmora::sim::IpodWireDecoder m_decoder;
    std::vector<Frame> m_frames;
    IapRef<CIapHandlerRegistry> m_registry;
    int m_disconnects = 0;
};
