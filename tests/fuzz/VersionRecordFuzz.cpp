// Feeds arbitrary bytes to the version-record reader as a library file's contents and as a block.
// Besides memory faults it traps when a found record is not valid on its own, or when a query answers
// a range outside the block.
#include <cstddef>
#include <cstdint>
#include <string>

#include "VersionRecordReader.h"

using velmora::VersionRecordReader;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    size_t offset = 0, length = 0;
    if (VersionRecordReader::Find(data, size, &offset, &length)) {
        if (offset + length > size || !VersionRecordReader::Valid(data + offset, length))
            __builtin_trap();
        for (const std::u16string path :
             {u"\\", u"\\VarFileInfo\\Translation", u"\\StringFileInfo\\040904e4\\ProductVersion",
              u"\\StringFileInfo\\x"}) {
            size_t at = 0;
            unsigned n = 0;
            // The fixed part and the translation answer bytes, the texts characters.
            const bool bytes = path == u"\\" || path == u"\\VarFileInfo\\Translation";
            if (VersionRecordReader::Query(data + offset, length, path, &at, &n) &&
                (at > length || (bytes ? n : n * 2u) > length - at))
                __builtin_trap();
        }
    }
    VersionRecordReader::Valid(data, size);
    return 0;
}
