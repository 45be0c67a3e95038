// Feeds arbitrary bytes to the decoders of the frames other processes send the window system. Besides
// memory faults it traps when a decoded request does not encode back to the bytes it was read from,
// or when a prefix of a whole frame is taken for anything but the start of one.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "WindowWire.h"

using velmora::WindowWire;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    velmora::WireRequest request;
    size_t used = 0;
    if (WindowWire::Decode(bytes, &request, &used) == WindowWire::Parse::Done) {
        std::string again = WindowWire::Encode(request);
        // The three pad bytes after the kind are not kept.
        if (again.size() != used || again.substr(0, 5) != bytes.substr(0, 5) ||
            again.substr(8) != bytes.substr(8, used - 8))
            __builtin_trap();
        for (size_t cut = 0; cut < used; cut += 7)
            if (WindowWire::Decode(bytes.substr(0, cut), &request, &used) != WindowWire::Parse::Incomplete)
                __builtin_trap();
    }
    velmora::WireAnswer answer;
    WindowWire::Decode(bytes, &answer);
    std::u16string cls, title;
    bool hasClass = false, hasTitle = false;
    if (WindowWire::DecodeNames(bytes, &cls, &hasClass, &title, &hasTitle) &&
        WindowWire::EncodeNames(hasClass ? cls.c_str() : nullptr, hasTitle ? title.c_str() : nullptr) !=
            bytes &&
        cls.find(u'\0') == std::u16string::npos && title.find(u'\0') == std::u16string::npos)
        __builtin_trap();
    return 0;
}
