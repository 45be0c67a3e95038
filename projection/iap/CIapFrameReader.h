// The receive side of the framing, fed bytes in any pieces: resynchronises on 0x55, takes the one- or
// three-byte length, the body and the checksum, and hands on each good body. A frame whose sum does not
// match, or whose body cannot hold a lingo and its command id, is dropped and counted; the search for the
// next 0x55 starts after its checksum byte.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "windows.h"

class CIapFrameReader {
public:
    using BodySink = std::function<void(std::vector<BYTE>& body)>;

    // Consumes all n bytes, calling sink for every good body completed on the way.
    void Feed(const BYTE* bytes, size_t n, const BodySink& sink);
    // How many bytes the frame in progress still needs before anything more can be decided (1 while
    // searching): a reader of a blocking transport asks for exactly this many, never more.
    size_t Wanted() const;
    // Frames dropped for a bad sum or a body too short, since construction.
    size_t Dropped() const { return m_dropped; }
    // True between a 0x55 and the end of its frame.
    bool InFrame() const { return m_state != State::Sync; }

private:
    enum class State { Sync, Length, LongHigh, LongLow, Body, Sum };

    void StartBody();
    void Finish(BYTE sum, const BodySink& sink);

    State m_state = State::Sync;
    WORD m_length = 0;
    std::vector<BYTE> m_body;
    size_t m_dropped = 0;
};
