// velmora-sim's aa commands on the simulated phone: their words, and that the phone's own acts fail
// while no library is linked to it, so that a test knows its step went nowhere.
#include <gtest/gtest.h>

#include "sim/aa/AaPhoneServer.h"
#include "sim/aa/AndroidAutoCommands.h"
#include "sim/phone/SimPhone.h"

using velmora::sim::CommandTable;

// The server is not told to listen, so no library can link to it and the acts fail for that
// reason. The loop comes first because the phones and the server are built on it, and it is
// destroyed after them.
TEST(AndroidAutoCommands, RefuseBadWordsAndActsOfAnUnlinkedPhone) {
    velmora::sim::PollLoop loop;
    velmora::sim::PhoneServer phones(loop);
    velmora::sim::AaPhoneServer server(loop, phones);
    CommandTable table;
    velmora::sim::AndroidAutoCommands::Register(table, server);
    velmora::sim::PhoneAddress address;
    ASSERT_TRUE(velmora::sim::SimPhone::ParseAddress("12:34:56:AB:CD:EF", &address));
    // Gives "aa pair" a phone it can find. With this address the command gets as far as the link
    // check, while the one ending in EE stops at the lookup.
    ASSERT_TRUE(phones.Add(std::make_unique<velmora::sim::SimPhone>(address, "P", 482913)));
    const std::string unlinked = "the phone is not connected to the library";
    // An empty error means success: connect and disconnect work without a link, as they only plug
    // the phone in or out. The rows also fix the order of the checks. "aa focus audio one" gets
    // the usage text although the phone is unlinked, so the words are judged first, and for a
    // pairing the address is looked up before the link is.
    const struct {
        const char* command;
        std::string error;
    } rows[] = {
        {"aa connect", ""},
        {"aa disconnect", ""},
        {"aa connect now", "usage: aa connect"},
        {"aa focus audio 1", unlinked},
        {"aa focus audio", "usage: aa focus audio REQUEST"},
        {"aa focus audio one", "usage: aa focus audio REQUEST"},
        {"aa focus video 1", unlinked},
        {"aa focus video 1 3", unlinked},
        {"aa focus video 1 3 4", "usage: aa focus video FOCUS [REASON]"},
        {"aa focus navi 2", unlinked},
        {"aa voice on", unlinked},
        {"aa voice maybe", "usage: aa voice on|off"},
        {"aa play start 3", unlinked},
        {"aa play begin 3", "usage: aa play start|stop TYPE"},
        {"aa video stop", unlinked},
        {"aa mic 1 0 1 4", unlinked},
        {"aa mic 1 0 1", "usage: aa mic OPEN ANC EC MAX"},
        {"aa error 7", unlinked},
        {"aa error 7x", "usage: aa error N"},
        {"aa pair 12:34:56:AB:CD:EF", unlinked},
        {"aa pair 12:34:56:AB:CD:EE", "no phone 12:34:56:AB:CD:EE (phone add it first)"},
        {"aa pair nowhere", "usage: aa pair ADDR"},
    };
    // The rows share one server and run in order, so the disconnect undoes the connect before the
    // acts are tried.
    for (const auto& row : rows)
        EXPECT_EQ(table.Run(row.command).error, row.error) << row.command;
    // The link state is the first line of the status, and plugging the phone in and out above has
    // not changed it.
    EXPECT_EQ(table.Run("aa status").lines.front(), "link down");
}
