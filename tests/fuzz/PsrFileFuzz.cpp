// Reads arbitrary bytes as the chip's key file "PSConfig.psr", line by line, and builds the key write of
// each key line. Traps when a line is longer than the reader's limit or lacks its line end inside the
// file, or when a key write is built for a value the message cannot hold.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "drivers/BccmdMessage.h"
#include "drivers/PsrFileReader.h"
#include "drivers/PsrLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "r");
    if (!f)
        return 0;
    CPsrFileReader reader(f);
    std::string line;
    while (reader.NextLine(&line)) {
        if (line.empty() || line.size() > CPsrFileReader::kMaxLine)
            __builtin_trap();
        if (line.find('\n') != std::string::npos && line.find('\n') != line.size() - 1)
            __builtin_trap();
        PsrKey key;
        if (!ParsePsrLine(line.data(), line.size(), &key))
            continue;
        if (key.words.size() > line.size())
            __builtin_trap();
        auto message = BuildBccmdKeyWrite(0, key.key, key.words.data(), key.words.size());
        if (key.words.size() > kBccmdMaxValueWords ? !message.empty()
                                                   : message.size() != 2 * (8 + key.words.size()))
            __builtin_trap();
    }
    std::fclose(f);
    return 0;
}
