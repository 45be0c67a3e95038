// The CarPlay library's service program: it takes the library's link on the service socket of the
// root's private folder and carries it to the simulated phone in velmora-simd (saying "hello library"
// on each connection it makes there), byte for byte both ways. It ends when the library's link closes
// or the program that started it has gone.
#pragma once

#include <string>

namespace velmora::sim {

class CarplayServiceRelay {
public:
    explicit CarplayServiceRelay(std::string root);
    ~CarplayServiceRelay();
    int Run();

private:
    bool Pump(int from, int to);
    void DropPhone();

    std::string m_root;
    int m_listen = -1;
    int m_library = -1;
    int m_phone = -1;
    int m_parent = 0;
};

} // namespace velmora::sim
