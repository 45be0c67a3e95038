// The simulated CarPlay phone in velmora-simd: it listens on the phone socket of the root's private
// folder, where the library's service program and the client program connect; each says which it is
// with its first line ("hello library", "hello client"). One of each at a time: a newer one replaces
// the older.
#pragma once

#include <map>
#include <string>

#include "sim/carplay/phone/SimCarplayPhone.h"
#include "sim/frame/PollLoop.h"

namespace velmora::sim {

class CarplayPhoneServer {
public:
    CarplayPhoneServer(std::string root, PollLoop& loop);
    ~CarplayPhoneServer();
    CarplayPhoneServer(const CarplayPhoneServer&) = delete;
    CarplayPhoneServer& operator=(const CarplayPhoneServer&) = delete;

    bool Listen(std::string* error);
    SimCarplayPhone& Phone() { return m_phone; }

private:
    struct Connection {
        CarplayLinkDecoder decoder;
        int role = 0; // 0 not yet told, 1 library, 2 client
    };

    void Accept();
    void OnReadable(int fd);
    void OnMessage(int fd, Connection& c, const CarplayLinkMessage& message);
    void Drop(int fd);
    void Send(SimCarplayPhone::Peer peer, const CarplayLinkMessage& message);

    std::string m_root;
    PollLoop& m_loop;
    SimCarplayPhone m_phone;
    int m_listen = -1;
    int m_library = -1;
    int m_client = -1;
    std::map<int, Connection> m_connections;
};

} // namespace velmora::sim
