// What the simulated chip does wrong, set by `chip fault …`. Counted faults fire once, at the Nth event
// after they were set (packets the chip sends, acknowledgements it sends, BCCMD requests it gets).
#pragma once

#include <string>
#include <vector>

namespace velmora::sim {

struct ChipFaults {
    bool silent = false;  // answers nothing
    bool chatter = false; // answers SYNC with unknown link-establishment messages, never SYNC_RESP
    bool noAck = false;   // takes no reliable packet, so none is acknowledged
    int headerAt = 0;     // its Nth packet goes out with a bad header checksum
    int crcAt = 0;        // ... with a bad CRC
    int parityAt = 0;     // ... with a byte replaced by 0xC0, which cuts the frame
    int seqAt = 0;        // ... its Nth reliable packet with a wrong sequence number, the first time
    int ackDropAt = 0;    // its Nth acknowledgement is lost on the line
    int lateAt = 0;       // the reply to the Nth BCCMD request comes lateMs late
    int lateMs = 0;
    int statusAt = 0; // the reply to the Nth BCCMD request carries status statusCode
    int statusCode = 0;
    int syncAt = 0;  // the Nth BCCMD request is answered by a SYNC: the chip restarts
    int dupAcks = 0; // every acknowledgement is sent 1 + dupAcks times

    // `chip fault` words: none | silent | chatter | noack | header N | crc N | parity N | seq N | ack N |
    // late N MS | status N CODE | sync N | dupacks COUNT. False with *error for anything else.
    bool Apply(const std::vector<std::string>& words, std::string* error);
    std::string Describe() const;
};

} // namespace velmora::sim
