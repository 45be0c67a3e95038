// The message factory's kinds and the registry's routing: acknowledgements by their acknowledged
// command, first registration wins, short bodies dropped, handlers free to change the registry.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "projection/iap/CIapCommand.h"
#include "projection/iap/CIapHandlerRegistry.h"
#include "projection/iap/CIapMessageFactory.h"
#include "projection/iap/IapStackValues.h"

namespace {

using Bytes = std::vector<BYTE>;

// A body the factory does not recognise still gives a message, not an empty reference: the NULL
// kind, with lingo 0, command 0 and no body. Lingo 4 ids take two bytes, high byte first, so 04 00
// 1B is 0x001B while 04 27 is too short. Commands 0x00 and 0x09 of lingo 3 both come out as 0x09,
// with the original bytes kept in the body.
TEST(IapMessageFactory, BuildsEachKindWithItsIdsAndBody) {
    struct Case {
        Bytes body;
        BYTE lingo;
        WORD command;
        const char* name;
        // False means the message must hold an empty body even where the input carried more, as 00
        // 14 01 02 does.
        bool keepsBody;
    };
    const Case cases[] = {
        {{0x00, 0x02, 0x00, 0x27}, 0, 0x02, "GeneralACK-0x02", true},
        {{0x00, 0x14, 0x01, 0x02}, 0, 0x14, "GeneralGetAccessoryAuthenticationInfo-0x14", false},
        {{0x00, 0x3A}, 0, 0x3A, "GeneralAckFIDTokenValues-0x3A", false},
        {{0x03, 0x00, 0x07, 0x01}, 3, 0x09, "RemoteEventNotification-0x09", true},
        {{0x03, 0x09, 0x08, 0x02}, 3, 0x09, "RemoteEventNotification-0x09", true},
        {{0x04, 0x00, 0x1B, 0, 0, 0, 1, 'A', 0},
         4,
         0x001B,
         "ExtendedReturnCategorizedDatabaseRecord-0x001B",
         true},
        {{0x04, 0x00, 0x36, 0, 0, 0, 9}, 4, 0x0036, "ReturnNumPlayingTracks-0x0036", true},
        {{0x0A, 0x02, 0x05}, 10, 0x02, "DigitalAudioGetAccessorySampleRateCaps-0x02", false},
        {{0x0A, 0x04, 0, 0, 0xBB, 0x80}, 10, 0x04, "DigitalAudioTrackNewAudioAttributes-0x04", true},
        // Unknown: another command, another lingo, or too short to hold the command id.
        {{0x00, 0x99}, 0, 0, "NULL", false},
        {{0x07, 0x01}, 0, 0, "NULL", false},
        {{0x04, 0x27}, 0, 0, "NULL", false},
        {{0x00}, 0, 0, "NULL", false},
        {{}, 0, 0, "NULL", false},
    };
    for (const auto& c : cases) {
        const auto m = CIapMessageFactory::Create(c.body);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->Packet().GetLingoId(), c.lingo) << c.name;
        EXPECT_EQ(m->Packet().GetCommandId(), c.command) << c.name;
        EXPECT_STREQ(m->Packet().GetName(), c.name);
        EXPECT_EQ(m->Body(), c.keepsBody ? c.body : Bytes()) << c.name;
    }
}

struct Seen {
    std::vector<std::string> calls;
    // The handler captures this and a copy of who, so the Seen must stay alive and in place while
    // its handlers can still be called. An entry such as ack27:GeneralACK-0x02 shows both the
    // handler chosen and the kind it was given.
    IapHandler As(const std::string& who) {
        return [this, who](IapRef<CIapMessage> m) { calls.push_back(who + ":" + m->Packet().GetName()); };
    }
};

// The tests count on the handler having run by the time this returns: they read the results right
// after, without waiting.
void Deliver(CIapHandlerRegistry& registry, Bytes body) {
    registry.Dispatch(CIapMessageFactory::Create(body));
}

// In 00 02 00 27 the status 00 comes before the acknowledged command 27, so ack27 runs and ack28
// does not. The extended form has two-byte ids: 04, command 00 01, status 00, then 00 12 for
// ext12.
TEST(IapHandlerRegistry, RoutesAcknowledgementsByTheirCommand) {
    IapRef<CIapHandlerRegistry> registry(new CIapHandlerRegistry);
    Seen seen;
    registry->RegisterAck(0x27, seen.As("ack27"));
    registry->RegisterAck(0x28, seen.As("ack28"));
    registry->RegisterExtendedAck(0x0012, seen.As("ext12"));
    registry->Register(0, 0x14, seen.As("first"));
    // Lingo 0, command 0x14 is already taken, so this must not replace the first handler.
    registry->Register(0, 0x14, seen.As("second"));
    Deliver(*registry, {0x00, 0x02, 0x00, 0x27});
    Deliver(*registry, {0x04, 0x00, 0x01, 0x00, 0x00, 0x12});
    Deliver(*registry, {0x00, 0x14});
    // Too short to name the acknowledged command: dropped, not taken as command 0.
    registry->RegisterAck(0x00, seen.As("ack00"));
    registry->RegisterExtendedAck(0x00, seen.As("ext00"));
    // Handlers for command 0 exist by now, so a missing byte read as 0 would show up as an ack00
    // or ext00 call.
    Deliver(*registry, {0x00, 0x02, 0x00});
    Deliver(*registry, {0x04, 0x00, 0x01, 0x00, 0x00});
    // Removal lets the next registration in.
    registry->Unregister(0, 0x14);
    registry->Register(0, 0x14, seen.As("second"));
    Deliver(*registry, {0x00, 0x14});
    registry->UnregisterExtendedAck(0x0012);
    Deliver(*registry, {0x04, 0x00, 0x01, 0x00, 0x00, 0x12});
    registry->Clear();
    Deliver(*registry, {0x00, 0x02, 0x00, 0x27});
    // Eight deliveries make four calls. The silent ones are the two short bodies, the extended
    // acknowledgement after its removal and the acknowledgement after Clear.
    EXPECT_EQ(seen.calls, (std::vector<std::string>{"ack27:GeneralACK-0x02", "ext12:ExtendediPodAck-0x0001",
                                                    "first:GeneralGetAccessoryAuthenticationInfo-0x14",
                                                    "second:GeneralGetAccessoryAuthenticationInfo-0x14"}));
}

TEST(IapHandlerRegistry, LetsHandlersChangeTheRegistryAndOtherThreadsRegister) {
    IapRef<CIapHandlerRegistry> registry(new CIapHandlerRegistry);
    int calls = 0;
    // A one-shot handler removes itself while it runs.
    registry->Register(4, 0x001D, [&](IapRef<CIapMessage>) {
        ++calls;
        // This removes the entry whose handler is running. A Dispatch that held a non-recursive
        // lock across the call would hang here, and one that ran the stored handler in place would
        // destroy it in the middle of its own call.
        registry->Unregister(4, 0x001D);
    });
    Deliver(*registry, {0x04, 0x00, 0x1D});
    Deliver(*registry, {0x04, 0x00, 0x1D});
    EXPECT_EQ(calls, 1);

    // The GUI thread registering while the receive thread dispatches (a race the sanitizers see).
    std::atomic<bool> stop{false};
    // How many deliveries meet a registered handler depends on how the threads interleave, so no
    // expectation is made on this count.
    std::atomic<int> got{0};
    std::thread receiver([&] {
        while (!stop)
            Deliver(*registry, {0x04, 0x00, 0x11, 0, 0});
    });
    // Each round adds and removes the command being dispatched and leaves one new entry behind,
    // 0x100 to 0x8CF in the end, so the registry also grows while the receiver searches it.
    for (int i = 0; i < 2000; ++i) {
        registry->Register(4, 0x0011, [&](IapRef<CIapMessage>) { ++got; });
        registry->Register(4, static_cast<WORD>(0x100 + i), [](IapRef<CIapMessage>) {});
        registry->Unregister(4, 0x0011);
    }
    stop = true;
    // The receiver and the handlers use this function's locals by reference, so the thread must
    // end before they go out of scope.
    receiver.join();
    EXPECT_FALSE(registry->IsRegistered({4, 0x0011, 0}));
}

TEST(IapCommand, CountsTransactionsAndJudgesSupportByVersionAndOptions) {
    IapStackValues::Reset();
    EXPECT_EQ(IapRef<CIapCommand>(new CIapCommand)->GetTransactionId(), 1);
    // The first command took id 1 and this loop takes 2 to 65535, so the next one wraps to 0; 0 is
    // not skipped.
    for (int i = 2; i < 65536; ++i)
        IapStackValues::NextTransactionId();
    EXPECT_EQ(IapRef<CIapCommand>(new CIapCommand)->GetTransactionId(), 0);

    struct Case {
        BYTE major, minor;
        WORD command;
        BYTE lingo;
        BYTE minMajor, minMinor;
        // Bit 0 decides command 0x003B and bit 6 decides 0x0029. Their rows ask for 2.0 while the
        // version is 1.12, so the version rule alone would refuse them all.
        bool bit0, bit6;
        bool supported;
    };
    const Case cases[] = {
        {1, 12, 0x0010, 4, 1, 9, false, false, true},
        {1, 12, 0x0010, 4, 2, 0, false, false, false},
        // Each part on its own: 2.0 does not meet 1.5.
        {2, 0, 0x0010, 4, 1, 5, false, false, false},
        {1, 12, 0x003B, 4, 2, 0, true, false, true},
        {1, 12, 0x003B, 4, 2, 0, false, true, false},
        {1, 12, 0x0029, 4, 2, 0, false, true, true},
        {1, 12, 0x0029, 4, 2, 0, true, false, false},
        {9, 9, 0x0010, 0, 1, 0, true, true, false},
    };
    for (const auto& c : cases) {
        // Version and options are shared by the whole stack and must be set before IsSupported is
        // asked; the minimum version belongs to the command itself.
        IapStackValues::SetExtendedVersion(c.major, c.minor);
        IapStackValues::SetExtendedOptions(c.bit0, c.bit6);
        IapRef<CIapCommand> command(new CIapCommand(c.lingo, c.command, "Test"));
        command->SetMinVersion(c.minMajor, c.minMinor);
        EXPECT_EQ(CIapCommand::IsSupported(command), c.supported)
            << int(c.major) << "." << int(c.minor) << " command " << c.command;
    }
    EXPECT_FALSE(CIapCommand::IsSupported({}));
    // The counter, version and options outlive the test, so they are put back for whichever test
    // runs next.
    IapStackValues::Reset();
}

} // namespace
