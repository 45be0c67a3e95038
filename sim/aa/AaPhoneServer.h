// The simulated Android Auto phone in velmora-simd: serves the socket the library links to (one library
// at a time; a newer link replaces an older one), hands the library's calls to the phone and sends its
// lines; a pairing the library is ready for goes to the simulated Bluetooth phone of that address.
#pragma once

#include <string>
#include <vector>

#include "sim/aa/AaLinkDecoder.h"
#include "sim/aa/AaPhone.h"
#include "sim/frame/PollLoop.h"
#include "sim/phone/PhoneServer.h"

namespace velmora::sim {

class AaPhoneServer {
public:
    AaPhoneServer(PollLoop& loop, PhoneServer& phones) : m_loop(loop), m_phones(phones) {}
    ~AaPhoneServer();
    AaPhoneServer(const AaPhoneServer&) = delete;
    AaPhoneServer& operator=(const AaPhoneServer&) = delete;

    bool Listen(const std::string& path, std::string* error);
    void Close();

    AaPhone& Phone() { return m_phone; }
    PhoneServer& Phones() { return m_phones; }
    void Send(const AaPhone::Lines& lines);

private:
    void Accept();
    void OnClient(short revents);
    void OnLine(const std::string& line);
    void Drop();

    PollLoop& m_loop;
    PhoneServer& m_phones;
    AaPhone m_phone;
    AaLinkDecoder m_decoder;
    int m_listen = -1;
    int m_client = -1;
    std::string m_path;
};

} // namespace velmora::sim
