/*
 * Joins the socket, the decoder and the phone in poll-loop callbacks. A client's bytes become
 * lines, each line goes to the phone, and the phone's answer is written back before the next line
 * is handled. Drop is the common end of a connection, whether the peer left, broke the framing,
 * was replaced or could not be written to.
 */
#include "sim/aa/AaPhoneServer.h"

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "sim/aa/AaLinkFrame.h"
#include "sim/aa/AaSocketWrite.h"
#include "sim/frame/UnixSocket.h"
#include "velmora/PrivateFolder.h"

namespace velmora::sim {

AaPhoneServer::~AaPhoneServer() {
    Close();
}

bool AaPhoneServer::Listen(const std::string& path, std::string* error) {
    m_listen = UnixSocket::Listen(path, 2, error);
    if (m_listen < 0)
        return false;
    m_path = path;
    PrivateFolder::Restrict(path);
    m_loop.Watch(m_listen, POLLIN, [this](short) { Accept(); });
    return true;
}

void AaPhoneServer::Close() {
    Drop();
    if (m_listen >= 0) {
        m_loop.Unwatch(m_listen);
        close(m_listen);
        unlink(m_path.c_str());
        m_listen = -1;
    }
}

void AaPhoneServer::Accept() {
    int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return;
    // After the accept, so a failed one leaves the present link alone. The phone thus sees
    // LinkDown before the new LinkUp.
    Drop();
    m_client = fd;
    // Discards a half-read frame or the broken state of the previous client.
    m_decoder = AaLinkDecoder();
    m_loop.Watch(fd, POLLIN, [this](short revents) { OnClient(revents); });
    // Needs m_client set, as this may write "connect 1" at once.
    Send(m_phone.LinkUp());
}

void AaPhoneServer::OnClient(short revents) {
    if (!(revents & (POLLIN | POLLHUP | POLLERR)))
        return;
    uint8_t buffer[4096];
    ssize_t n = read(m_client, buffer, sizeof buffer);
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    if (n <= 0 ||
        !m_decoder.Feed(buffer, static_cast<size_t>(n), [this](const std::string& l) { OnLine(l); }))
        Drop();
}

void AaPhoneServer::OnLine(const std::string& line) {
    Send(m_phone.Handle(line));
    // Empty after most calls; only a readiness without a pairing fills it.
    const std::string address = m_phone.TakeBluetoothPairing();
    PhoneAddress bluetooth;
    if (address.empty() || !SimPhone::ParseAddress(address, &bluetooth))
        return;
    if (SimPhone* phone = m_phones.Find(bluetooth))
        m_phones.Send(phone->Pair());
    else
        m_phone.Note("no bluetooth phone " + address);
}

// The phone's lines are small and few: written at once, blocking.
void AaPhoneServer::Send(const AaPhone::Lines& lines) {
    for (const std::string& line : lines) {
        // Without a client the lines are discarded. After a failed write the rest are given up
        // with the connection.
        if (m_client >= 0 && !AaSocketWrite::All(m_client, AaLinkFrame::Encode(line))) {
            Drop();
            return;
        }
    }
}

void AaPhoneServer::Drop() {
    // May already have run for this client, when a failed Send is followed by the end of OnClient.
    if (m_client < 0)
        return;
    // Unwatched before the close, so the loop never polls a number that may belong to another
    // file.
    m_loop.Unwatch(m_client);
    close(m_client);
    m_client = -1;
    m_phone.LinkDown();
}

} // namespace velmora::sim
