/*
 * Binds the text commands that drive the simulated iPod to the server that owns it. Each handler
 * here checks its arguments first, answers a usage line when they do not fit, then calls the
 * server or its iPod and turns the result into a reply. Register is the entry point and calls the
 * other three registration methods, so one call fills the table. The handlers keep no state of
 * their own between commands.
 */
#include "sim/ipod/IpodCommands.h"

#include <cstdlib>
#include <sstream>

#include "PngWriter.h"
#include "sim/frame/HexBytes.h"

namespace velmora::sim {

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A closing line break adds no empty line at the end, so the state text may end with or
    // without one.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

void IpodCommands::Register(CommandTable& table, IpodServer& server) {
    RegisterIpodStarted(table, server);
    // The handlers hold the server by reference, so it has to outlive the table they are added to.
    table.Add("ipod plug", [&server](const std::vector<std::string>& args) {
        if (args.size() != 1 || (args[0] != "usb" && args[0] != "serial"))
            return CommandReply::Error("usage: ipod plug usb|serial");
        std::string error;
        if (!server.Plug(args[0] == "usb", &error))
            return CommandReply::Error(error);
        return CommandReply::Ok();
    });
    table.Add("ipod unplug", [&server](const std::vector<std::string>&) {
        server.Unplug();
        return CommandReply::Ok();
    });
    table.Add("ipod state", [&server](const std::vector<std::string>&) {
        std::vector<std::string> lines{"attachment " + server.Attachment()};
        for (auto& line : Lines(server.Ipod().State()))
            lines.push_back(line);
        return CommandReply::Ok(lines);
    });
    table.Add("ipod records", [&server](const std::vector<std::string>&) {
        return CommandReply::Ok(server.Ipod().Records());
    });
    table.Add("ipod library", [&server](const std::vector<std::string>& args) {
        if (args.size() != 1)
            return CommandReply::Error("usage: ipod library FILE");
        IpodLibrary library;
        std::string error;
        if (!IpodLibrary::Load(args[0], &library, &error))
            return CommandReply::Error(error);
        // The count is taken before the move below, which may leave the library's track list
        // empty.
        const size_t tracks = library.tracks.size();
        server.Ipod().SetLibrary(std::move(library));
        return CommandReply::Ok({std::to_string(tracks) + " tracks"});
    });
    table.Add("ipod send", [&server](const std::vector<std::string>& args) {
        std::vector<uint8_t> bytes;
        std::string error;
        // With no bytes given, Parse is not called and the error text stays empty, so the reply is
        // the bare usage.
        if (args.empty() || !HexBytes::Parse(args, &bytes, &error))
            return CommandReply::Error("usage: ipod send HEX... " + error);
        if (!server.SendRaw(bytes))
            return CommandReply::Error("no iPod is plugged in");
        return CommandReply::Ok();
    });
    RegisterPlay(table, server);
    RegisterPictureSize(table, server);
}

void IpodCommands::RegisterPlay(CommandTable& table, IpodServer& server) {
    table.Add("ipod clock", [&server](const std::vector<std::string>& args) {
        char* end = nullptr;
        const double factor = args.size() == 1 ? std::strtod(args[0].c_str(), &end) : 0;
        // The argument count is tested first because end stays null unless there was exactly one
        // argument. A leftover character such as the x in 1.0x is refused, and an empty argument
        // reads as 0 and falls below the range.
        if (args.size() != 1 || *end != 0 || factor < 0.9 || factor > 1.1)
            return CommandReply::Error("usage: ipod clock X (0.9 to 1.1; 1 keeps time)");
        server.Ipod().SetClock(factor);
        return CommandReply::Ok();
    });
    table.Add("ipod artwork", [&server](const std::vector<std::string>& args) {
        char* end = nullptr;
        const unsigned long n = args.size() == 2 ? std::strtoul(args[0].c_str(), &end, 10) : 0;
        // As with the clock, the count guards the read through end, which is null when the number
        // was not parsed.
        if (args.size() != 2 || *end != 0)
            return CommandReply::Error("usage: ipod artwork N FILE.png");
        int width = 0, height = 0;
        const std::vector<uint8_t> rgba = server.Ipod().ArtworkRgba(n, &width, &height);
        if (rgba.empty())
            return CommandReply::Error("track " + args[0] + " has no artwork");
        std::string error;
        if (!PngWriter::Write(args[1], width, height, rgba.data(), &error))
            return CommandReply::Error(error);
        return CommandReply::Ok();
    });
}

void IpodCommands::RegisterPictureSize(CommandTable& table, IpodServer& server) {
    table.Add("ipod picture", [&server](const std::vector<std::string>& args) {
        char* end = nullptr;
        const unsigned long side = args.size() == 1 ? std::strtoul(args[0].c_str(), &end, 10) : 0;
        // The range is checked on the full unsigned long, before the cast to 16 bits could cut it.
        // A negative number such as -1 wraps to a huge value and fails the upper limit.
        if (args.size() != 1 || *end != 0 || side < 2 || side > IpodTracks::kMaxArtworkSide)
            return CommandReply::Error("usage: ipod picture SIDE (2 to 1024 pixels; 64 at start)");
        server.Ipod().SetArtworkSide(static_cast<uint16_t>(side));
        return CommandReply::Ok();
    });
}

} // namespace velmora::sim
