// The simulated phones' side of the phone socket in velmora-simd: accepts the host stack, hands its
// frames to the phones and sends what they answer.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "sim/bt/PhoneFrameDecoder.h"
#include "sim/frame/PollLoop.h"
#include "sim/phone/SimPhone.h"

namespace velmora::sim {

class PhoneServer {
public:
    explicit PhoneServer(PollLoop& loop) : m_loop(loop) {}
    ~PhoneServer();
    PhoneServer(const PhoneServer&) = delete;
    PhoneServer& operator=(const PhoneServer&) = delete;

    bool Listen(const std::string& path, std::string* error);
    void Close();

    // False when a phone of that address is already there.
    bool Add(std::unique_ptr<SimPhone> phone);
    bool Remove(const PhoneAddress& address);
    SimPhone* Find(const PhoneAddress& address);
    const std::map<PhoneAddress, std::unique_ptr<SimPhone>>& Phones() const { return m_phones; }
    bool HasStack() const { return !m_clients.empty(); }

    void Send(const SimPhone::Frames& frames);
    // The phones' clock (the host's monotonic one), in ms.
    static uint64_t NowMs();
    static constexpr int kTickMs = 10;

private:
    struct Client {
        PhoneFrameDecoder decoder;
        std::vector<uint8_t> out;
    };

    void Accept();
    void OnClient(int fd, short revents);
    void OnFrame(const PhoneFrame& frame);
    void Flush(int fd, Client& client);
    void Drop(int fd);
    void Tick();

    PollLoop& m_loop;
    int m_listen = -1;
    int m_timer = -1; // paces the phones' audio
    std::string m_path;
    std::map<int, Client> m_clients;
    std::map<PhoneAddress, std::unique_ptr<SimPhone>> m_phones;
};

} // namespace velmora::sim
