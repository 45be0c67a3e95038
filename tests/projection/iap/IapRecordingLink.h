// A current link without a transport that keeps what the lingo objects send, and hands the iPod's
// bodies to its registry on the test's thread, as the receive thread would.
#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "projection/iap/CIapLink.h"
#include "projection/iap/CIapMessageFactory.h"
#include "projection/iap/IapStackValues.h"

// Stands in for a real link in the iAP tests: each packet the lingo objects send is copied into a
// list instead of leaving the process. The fixture makes that link the current one, and Receive
// takes a body the other way, through the message factory to the link's registry. Both directions
// meet in the list, which a mutex guards and Take empties, so a check sees what was sent since the
// previous one.
struct IapSent {
    BYTE lingo;
    WORD command;
    std::vector<BYTE> payload;
    WORD transaction;
    bool operator==(const IapSent&) const = default;
};

inline void PrintTo(const IapSent& s, std::ostream* os) {
    *os << int(s.lingo) << "/" << s.command << " " << testing::PrintToString(s.payload) << " id "
        << s.transaction;
}

class IapRecordingLink : public CIapLink {
public:
    IapRecordingLink() : CIapLink(IapRef<CIapHandlerRegistry>(new CIapHandlerRegistry)) {}
    BOOL SendPacket(const CIapPacket& p) override {
        std::lock_guard<std::mutex> lock(m_lock);
        m_sent.push_back({p.GetLingoId(), p.GetCommandId(), p.Payload(), p.GetTransactionId()});
        return TRUE;
    }
    std::vector<IapSent> Take() {
        std::lock_guard<std::mutex> lock(m_lock);
        return std::exchange(m_sent, {});
    }

private:
    std::mutex m_lock;
    std::vector<IapSent> m_sent;
};

class IapRecordingFixture : public ::testing::Test {
protected:
    using Bytes = std::vector<BYTE>;

    void SetUp() override {
        IapStackValues::Reset();
        m_link = new IapRecordingLink;
        ASSERT_TRUE(CIapLink::Start(IapRef<CIapLink>(m_link.Get())));
    }
    void TearDown() override {
        CIapLink::ForgetCurrent();
        IapStackValues::Reset();
    }
    // The iPod's body: lingo, command (two bytes for lingo 4), parameters.
    void Receive(const Bytes& body, WORD transaction = 0) {
        IapRef<CIapMessage> m = CIapMessageFactory::Create(body);
        // The body has no place for the transaction id, so it is set on the packet, and before
        // Dispatch, because handlers may run inside that call.
        m->Packet().SetTransactionId(transaction);
        m_link->Registry()->Dispatch(m);
    }
    static Bytes Extended(WORD command, Bytes params) {
        // The command goes high byte first: 0x0102 gives 4, 1, 2 before the parameters.
        Bytes body{4, static_cast<BYTE>(command >> 8), static_cast<BYTE>(command)};
        body.insert(body.end(), params.begin(), params.end());
        return body;
    }
    std::vector<WORD> SentCommands() {
        std::vector<WORD> ids;
        // Take empties the list, so the payloads are gone after this call.
        for (const auto& s : m_link->Take())
            ids.push_back(s.command);
        return ids;
    }

    IapRef<IapRecordingLink> m_link;
};
