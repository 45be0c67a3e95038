/*
 * Undoes the marking a tty applies to its input when parity errors are flagged: FF FF stands for a
 * data byte FF, and FF 00 b for a byte b received with an error. state_ survives between calls, so
 * a sequence split over two reads is still decoded.
 */
#include "SerialMarkDecoder.h"

namespace velmora {
namespace {

constexpr uint8_t kMark = 0xFF;

} // namespace

void SerialMarkDecoder::Configure(bool marked, bool replace, uint8_t replacement) {
    // Half a sequence means nothing once marking is switched; with the mode unchanged it is kept
    // and completed.
    if (marked != marked_)
        Reset();
    marked_ = marked;
    replace_ = replace;
    replacement_ = replacement;
}

void SerialMarkDecoder::Decode(const uint8_t* raw, size_t n, std::string* out) {
    for (size_t i = 0; i < n; ++i) {
        uint8_t b = raw[i];
        if (!marked_) {
            out->push_back(static_cast<char>(b));
            continue;
        }
        // 41 FF FF 42 FF 00 43 comes out as 41 FF 42, followed by the replacement or, without one,
        // 43.
        switch (state_) {
        case State::Data:
            if (b == kMark)
                state_ = State::Escape;
            else
                out->push_back(static_cast<char>(b));
            break;
        case State::Escape:
            if (b == 0) {
                state_ = State::Errored;
                break;
            }
            // "\377\377"; nothing else follows a mark, but should it, both bytes are data.
            out->push_back(static_cast<char>(kMark));
            if (b != kMark)
                out->push_back(static_cast<char>(b));
            state_ = State::Data;
            break;
        case State::Errored:
            out->push_back(static_cast<char>(replace_ ? replacement_ : b));
            state_ = State::Data;
            break;
        }
    }
}

} // namespace velmora
