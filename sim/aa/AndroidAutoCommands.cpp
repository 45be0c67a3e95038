/*
 * Registers the "aa" test commands. Most handlers check their words, ask the phone for the lines
 * of the action and pass them to Said, which sends them or reports that the phone is not live. The
 * two Register overloads are independent: one only reads the call log under a root, the other
 * drives a running server. Handlers hold that server by reference, so it must outlive the table's
 * use of them.
 */
#include "sim/aa/AndroidAutoCommands.h"

#include <charconv>
#include <fstream>

#include "sim/phone/SimPhone.h"
#include "velmora/PrivateFolder.h"

namespace velmora::sim {

namespace {

// Each word must be a number to its last character. An empty range passes, so callers check the
// count themselves.
bool AreNumbers(const std::vector<std::string>& words, size_t from) {
    for (size_t i = from; i < words.size(); ++i) {
        int v = 0;
        const char* end = words[i].data() + words[i].size();
        auto [ptr, ec] = std::from_chars(words[i].data(), end, v);
        if (ec != std::errc() || ptr != end)
            return false;
    }
    return true;
}

// With the verb "microphone" and the words 1 0 0 4 this gives "microphone 1 0 0 4".
std::string Joined(const std::string& verb, const std::vector<std::string>& args, size_t from) {
    std::string line = verb;
    for (size_t i = from; i < args.size(); ++i)
        line += " " + args[i];
    return line;
}

// The phone says it when it is plugged in and linked; an error otherwise, so that a test knows.
CommandReply Said(AaPhoneServer& server, const AaPhone::Lines& lines) {
    // Say and Pair return nothing exactly when the phone is unplugged or unlinked.
    if (lines.empty())
        return CommandReply::Error("the phone is not connected to the library");
    // Send reports no result, so Ok means the phone was live, not that the library received the
    // lines.
    server.Send(lines);
    return CommandReply::Ok();
}

// "aa WORD" taking numbers: the phone's line is VERB and them.
void AddNumbers(CommandTable& table, AaPhoneServer& server, const std::string& command,
                const std::string& verb, size_t count, const std::string& usage) {
    // The strings are captured by value because they are gone by the time the command runs.
    table.Add("aa " + command, [&server, verb, count, usage](const std::vector<std::string>& args) {
        if (args.size() != count || !AreNumbers(args, 0))
            return CommandReply::Error("usage: aa " + usage);
        return Said(server, server.Phone().Say(Joined(verb, args, 0)));
    });
}

} // namespace

void AndroidAutoCommands::Register(CommandTable& table, const std::string& root) {
    table.Add("aa records", [root](const std::vector<std::string>& args) {
        if (!args.empty())
            return CommandReply::Error("usage: aa records");
        std::vector<std::string> lines;
        // Opened anew for each command, so it shows the calls logged so far. A file that cannot be
        // opened gives an empty list and Ok, not an error.
        std::ifstream file(root + "/" + PrivateFolder::kName + "/aa-calls.log");
        for (std::string line; std::getline(file, line);)
            lines.push_back(line);
        return CommandReply::Ok(std::move(lines));
    });
}

void AndroidAutoCommands::Register(CommandTable& table, AaPhoneServer& server) {
    table.Add("aa connect", [&server](const std::vector<std::string>& args) {
        if (!args.empty())
            return CommandReply::Error("usage: aa connect");
        // Not through Said: plugging in without a library is valid, and "connect 1" then goes out
        // when the library links. A phone already plugged sends nothing and still replies Ok.
        server.Send(server.Phone().Plug());
        return CommandReply::Ok();
    });
    table.Add("aa disconnect", [&server](const std::vector<std::string>& args) {
        if (!args.empty())
            return CommandReply::Error("usage: aa disconnect");
        // As with connect, an unplug that has no line to send is no error.
        server.Send(server.Phone().Unplug());
        return CommandReply::Ok();
    });
    table.Add("aa status", [&server](const std::vector<std::string>&) {
        return CommandReply::Ok(server.Phone().Status());
    });
    table.Add("aa pair", [&server](const std::vector<std::string>& args) {
        PhoneAddress address;
        // The count is tested first, so args[0] is read only when it exists.
        if (args.size() != 1 || !SimPhone::ParseAddress(args[0], &address))
            return CommandReply::Error("usage: aa pair ADDR");
        // Checked now because the library's readiness comes later, when a missing phone could only
        // be noted in the status.
        if (!server.Phones().Find(address))
            return CommandReply::Error("no phone " + args[0] + " (phone add it first)");
        // Formatted back from the parsed address, so the phone holds FormatAddress's spelling and
        // not the one typed.
        return Said(server, server.Phone().Pair(SimPhone::FormatAddress(address)));
    });
    AddNumbers(table, server, "error", "error", 1, "error N");
    // The command word and the line's verb may differ: "aa mic 1 0 0 4" sends "microphone 1 0 0
    // 4".
    AddNumbers(table, server, "mic", "microphone", 4, "mic OPEN ANC EC MAX");
    AddFocus(table, server);
    AddPlayback(table, server);
}

void AndroidAutoCommands::AddFocus(CommandTable& table, AaPhoneServer& server) {
    AddNumbers(table, server, "focus audio", "audio-focus", 1, "focus audio REQUEST");
    AddNumbers(table, server, "focus navi", "navi-focus", 1, "focus navi TYPE");
    table.Add("aa focus video", [&server](const std::vector<std::string>& args) {
        if (args.empty() || args.size() > 2 || !AreNumbers(args, 0))
            return CommandReply::Error("usage: aa focus video FOCUS [REASON]");
        // The callback line needs both numbers, so a missing reason becomes 0: "aa focus video 1"
        // sends "video-focus 1 0".
        return Said(server,
                    server.Phone().Say("video-focus " + args[0] + " " + (args.size() == 2 ? args[1] : "0")));
    });
}

void AndroidAutoCommands::AddPlayback(CommandTable& table, AaPhoneServer& server) {
    // The assistant: its session and its speech.
    table.Add("aa voice", [&server](const std::vector<std::string>& args) {
        if (args.size() != 1 || (args[0] != "on" && args[0] != "off"))
            return CommandReply::Error("usage: aa voice on|off");
        AaPhone& phone = server.Phone();
        // Say only tests here whether the phone is live, as it returns a single line. The two
        // lines are then sent together or not at all.
        if (args[0] == "on")
            return Said(server, phone.Say("voice-session 1").empty()
                                    ? AaPhone::Lines{}
                                    : AaPhone::Lines{"voice-session 1", "playback-start 1"});
        // The reverse order of "on", so the speech lies inside the session at both ends.
        return Said(server, phone.Say("voice-session 0").empty()
                                ? AaPhone::Lines{}
                                : AaPhone::Lines{"playback-stop 1", "voice-session 0"});
    });
    table.Add("aa play", [&server](const std::vector<std::string>& args) {
        // Numbers are checked from index 1, after the start or stop word: "aa play start 3" sends
        // "playback-start 3".
        if (args.size() != 2 || (args[0] != "start" && args[0] != "stop") || !AreNumbers(args, 1))
            return CommandReply::Error("usage: aa play start|stop TYPE");
        return Said(server, server.Phone().Say("playback-" + args[0] + " " + args[1]));
    });
    table.Add("aa video", [&server](const std::vector<std::string>& args) {
        if (args.size() != 1 || (args[0] != "start" && args[0] != "stop"))
            return CommandReply::Error("usage: aa video start|stop");
        // Only sends the line. The phone's own projection state stays as it was, so "aa status"
        // does not change and a later video focus call acts on the old state.
        return Said(server, server.Phone().Say("video-" + args[0]));
    });
}

} // namespace velmora::sim
