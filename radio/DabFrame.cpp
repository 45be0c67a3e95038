/*
 * Parameter builds the plain frame and Slip wraps it for the link. Both take the sequence number,
 * and a caller passes the same one to each.
 */
#include "DabFrame.h"

namespace {

constexpr BYTE kSlipEnd = 0xC0, kSlipEsc = 0xDB, kSlipEscEnd = 0xDC, kSlipEscEsc = 0xDD;

void Put16(std::vector<BYTE>* out, WORD v) {
    out->push_back(static_cast<BYTE>(v >> 8));
    out->push_back(static_cast<BYTE>(v));
}

} // namespace

std::vector<BYTE> CDabFrame::Parameter(WORD wSeq, PacketType type, DWORD dwParamId,
                                       const std::vector<BYTE>& data) {
    std::vector<BYTE> f;
    Put16(&f, wSeq);
    f.push_back(type);
    f.push_back(1);
    // Highest byte first: 0x02141400 goes out as 02 14 14 00.
    for (int shift = 24; shift >= 0; shift -= 8)
        f.push_back(static_cast<BYTE>(dwParamId >> shift));
    if (type == kData) {
        Put16(&f, static_cast<WORD>(data.size()));
        f.insert(f.end(), data.begin(), data.end());
    } else if (type == kByte) {
        // The value byte is present even without data, as 0, so the frame keeps its length.
        f.push_back(data.empty() ? 0 : data[0]);
    }
    f.push_back(kEnd);
    return f;
}

std::vector<BYTE> CDabFrame::Slip(const std::vector<BYTE>& frame, WORD wSeq) {
    std::vector<BYTE> out{kSlipEnd};
    for (BYTE b : frame) {
        // Escaping leaves 0xC0 only as the delimiter, so a receiver can find the frame's end. The
        // escape byte needs its own pair, or a plain 0xDB would be read as the start of one.
        if (b == kSlipEnd) {
            out.push_back(kSlipEsc);
            out.push_back(kSlipEscEnd);
        } else if (b == kSlipEsc) {
            out.push_back(kSlipEsc);
            out.push_back(kSlipEscEsc);
        } else {
            out.push_back(b);
        }
    }
    out.push_back(kSlipEnd);
    Put16(&out, wSeq);
    return out;
}
