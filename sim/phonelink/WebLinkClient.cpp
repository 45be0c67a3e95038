/*
 * Plays the phone's end of a pair of message queues. Run opens both, starts a reader thread and
 * writes a first report, then sleeps until Stop sets the event. Read turns each message from the
 * shell into a recorded line and keeps the window flag that State prints. The commands send
 * further reports, or broken ones, through Write.
 */
#include "WebLinkClient.h"

#include <vector>

#include "msgqueue.h"
#include "WebLinkClientCodec.h"

namespace velmora::sim {
namespace {

HANDLE Queue(const WCHAR* name, bool read) {
    // ALLOW_BROKEN lets this end open and stay open while the shell has no handle on its own, so
    // either side may start first.
    MSGQUEUEOPTIONS options = {sizeof(MSGQUEUEOPTIONS), MSGQUEUE_NOPRECOMMIT | MSGQUEUE_ALLOW_BROKEN, 0,
                               WebLinkClientCodec::kMaxMessage, read};
    return CreateMsgQueue(name, &options);
}

} // namespace

// The event is manual-reset and stays set, so a Stop that comes before Run waits is not lost.
WebLinkClient::WebLinkClient(std::vector<std::string> arguments)
    : PhoneLinkClient("WebLink", std::move(arguments)), m_stop(CreateEvent(nullptr, TRUE, FALSE, nullptr)) {}

WebLinkClient::~WebLinkClient() {
    if (m_stop)
        CloseHandle(m_stop);
}

int WebLinkClient::Run() {
    m_fromShell = Queue(u"WeblinkAppMsgQ", true);
    m_toShell = Queue(u"WeblinkClientMsgQ", false);
    if (!m_fromShell || !m_toShell || !m_stop)
        return 1;
    m_reader = std::thread([this] { Read(); });
    std::string init;
    WebLinkClientCodec::Report("init", true, &init);
    Write(init);
    if (!Ending())
        WaitForSingleObject(m_stop, INFINITE);
    CloseMsgQueue(m_fromShell); // ends the reader's wait
    // Read leaves its loop only on an invalid handle, so a join before the close above would never
    // return.
    m_reader.join();
    CloseMsgQueue(m_toShell);
    return 0;
}

void WebLinkClient::Stop() {
    SetEvent(m_stop);
}

void WebLinkClient::Read() {
    std::vector<uint8_t> buffer(WebLinkClientCodec::kMaxMessage);
    for (;;) {
        DWORD read = 0, flags = 0;
        if (!ReadMsgQueue(m_fromShell, buffer.data(), static_cast<DWORD>(buffer.size()), &read, INFINITE,
                          &flags)) {
            // Other failures drop this read and wait for the next message.
            if (GetLastError() == ERROR_INVALID_HANDLE)
                return;
            continue;
        }
        std::string line = WebLinkClientCodec::Text(buffer.data(), read);
        // Other lines, such as "ButtonKey button home", leave the flag as it was.
        if (line == "WindowControl show true" || line == "WindowControl show false")
            m_windowShown = line == "WindowControl show true";
        Record(line);
    }
}

CommandReply WebLinkClient::Write(const std::string& bytes) {
    // The zero timeout makes a write that can't be queued fail at once instead of holding up the
    // command.
    if (!WriteMsgQueue(m_toShell, const_cast<char*>(bytes.data()), static_cast<DWORD>(bytes.size()), 0, 0))
        return CommandReply::Error("write failed (error " + std::to_string(GetLastError()) + ")");
    return CommandReply::Ok();
}

void WebLinkClient::AddCommands(CommandTable* table) {
    table->Add("report", [this](const std::vector<std::string>& args) {
        std::string bytes;
        // The count is tested first, so args[0] and args[1] exist when they are read.
        if (args.size() != 2 || (args[1] != "true" && args[1] != "false") ||
            !WebLinkClientCodec::Report(args[0], args[1] == "true", &bytes))
            return CommandReply::Error("usage: report init|connect|window true|false");
        return Write(bytes);
    });
    table->Add("bad", [this](const std::vector<std::string>& args) {
        std::string bytes;
        if (args.size() != 1 || !WebLinkClientCodec::Bad(args[0], &bytes))
            return CommandReply::Error("usage: bad full|text|number|param|cmd");
        return Write(bytes);
    });
}

std::vector<std::string> WebLinkClient::State() {
    return {std::string("window ") + (m_windowShown ? "shown" : "hidden")};
}

} // namespace velmora::sim
