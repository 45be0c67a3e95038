// Feeds the phone-link clients' codecs: the first byte picks one. The shell's records and messages are
// written as record lines of their own form; command words give a request or notice only when they
// are whole, and a request made reads back as a 32-byte record.
#include <cstddef>
#include <cstdint>
#include <string>

#include "sim/frame/CommandTable.h"
#include "sim/phonelink/EasyConnectedClientCodec.h"
#include "sim/phonelink/VantrellClientCodec.h"
#include "sim/phonelink/WebLinkClientCodec.h"

using namespace velmora::sim;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const uint8_t which = data[0] % 4;
    ++data;
    --size;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (which == 0) {
        const std::string line = VantrellClientCodec::Text(data, size);
        if ((size == VantrellClientCodec::kRecordSize) != (line.rfind("type ", 0) == 0))
            __builtin_trap();
    } else if (which == 1) {
        VantrellClientCodec::Record record;
        std::string error;
        if (VantrellClientCodec::Request(CommandTable::Words(text), &record, &error) &&
            VantrellClientCodec::Text(record.data(), record.size()).rfind("type ", 0) != 0)
            __builtin_trap();
    } else if (which == 2) {
        const std::string line = WebLinkClientCodec::Text(data, size);
        if (line.rfind("other ", 0) != 0 && line.rfind("WindowControl ", 0) != 0 &&
            line != "ButtonKey button home")
            __builtin_trap();
    } else {
        EasyConnectedNotice notice;
        std::string error;
        if (EasyConnectedClientCodec::Notice(CommandTable::Words(text), &notice, &error) &&
            notice.message != EasyConnectedClientCodec::kNotify &&
            notice.message != EasyConnectedClientCodec::kQuit)
            __builtin_trap();
        EasyConnectedClientCodec::Language(CommandTable::Words(text));
    }
    return 0;
}
