/*
 * Sends one command line to the running shell over its socket and hands back what comes in reply.
 * Run joins the words into the line, and Exchange connects and collects the reply lines. Most
 * replies are printed as they are; for "screen" they are joined into one text, turned into bytes
 * by Decode and written to the named file. Each run opens its own client, and no state is kept
 * between calls.
 */
#include "ShellCommand.h"

#include <fstream>

#include "sim/frame/LineClient.h"
#include "sim/frame/SimPaths.h"

namespace {

// The result is already an exit code, so Run returns any nonzero value unchanged: 2 when no
// connection is made, 1 when the exchange fails.
int Exchange(const std::string& root, const std::string& line, std::vector<std::string>* reply,
             std::ostream& err) {
    velmora::sim::LineClient client;
    std::string error;
    if (client.Connect(velmora::sim::SimPaths::ShellSocket(root), &error) !=
        velmora::sim::LineClient::Connected::Yes) {
        err << "velmora-sim: no shell running under " << root << "\n";
        return 2;
    }
    if (!client.Exchange(line, reply, &error)) {
        err << "velmora-sim: " << error << "\n";
        return 1;
    }
    return 0;
}

int Digit(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    return c == '+' ? 62 : c == '/' ? 63 : -1;
}

} // namespace

bool ShellCommand::Handles(const std::vector<std::string>& words) {
    return !words.empty() && (words[0] == "video" || words[0] == "screen" || words[0] == "page" ||
                              words[0] == "carplay" || words[0] == "media" || words[0] == "display");
}

bool ShellCommand::Decode(const std::string& text, std::string* bytes) {
    if (text.size() % 4 != 0)
        return false;
    bytes->clear();
    for (size_t i = 0; i < text.size(); i += 4) {
        int d[4];
        // '=' counts as zero bits only in the last two places of the last group; elsewhere Digit
        // gives -1 and the text is refused. "QQ==" gives 16, 16, 0, 0, so v is 0x410000 and the
        // single byte 0x41 comes out.
        for (int k = 0; k < 4; ++k)
            d[k] = text[i + k] == '=' && i + 4 == text.size() && k >= 2 ? 0 : Digit(text[i + k]);
        if (d[0] < 0 || d[1] < 0 || d[2] < 0 || d[3] < 0)
            return false;
        uint32_t v = static_cast<uint32_t>(d[0] << 18 | d[1] << 12 | d[2] << 6 | d[3]);
        bytes->push_back(static_cast<char>(v >> 16));
        if (text[i + 2] != '=')
            bytes->push_back(static_cast<char>(v >> 8 & 0xFF));
        if (text[i + 3] != '=')
            bytes->push_back(static_cast<char>(v & 0xFF));
    }
    return true;
}

int ShellCommand::Run(const std::string& root, const std::vector<std::string>& words, std::ostream& out,
                      std::ostream& err) {
    if (words[0] == "screen" && words.size() != 2) {
        err << "usage: velmora-sim ROOT screen FILE.png\n";
        return 2;
    }
    std::string line;
    // For "screen" the loop stops after the first word, so the file name stays on this side.
    for (size_t i = 0; i < words.size() && !(words[0] == "screen" && i > 0); ++i)
        line += (line.empty() ? "" : " ") + words[i];
    std::vector<std::string> reply;
    if (int code = Exchange(root, line, &reply, err))
        return code;
    if (words[0] != "screen") {
        for (const std::string& l : reply)
            out << l << "\n";
        out.flush();
        return 0;
    }
    std::string text, png;
    // Joined before decoding, because Decode works on groups of four characters and a line may end
    // inside a group.
    for (const std::string& l : reply)
        text += l;
    if (!Decode(text, &png)) {
        err << "velmora-sim: the shell's picture is not base64\n";
        return 1;
    }
    std::ofstream file(words[1], std::ios::binary | std::ios::trunc);
    file.write(png.data(), static_cast<std::streamsize>(png.size()));
    if (!file.good()) {
        err << "velmora-sim: cannot write " << words[1] << "\n";
        return 1;
    }
    return 0;
}
