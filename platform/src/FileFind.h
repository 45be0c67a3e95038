// One FindFirstFile search: the matching entries, taken when it starts, in a stable order.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "KernelObject.h"
#include "winfile.h"

namespace velmora {

class FileFind : public KernelObject {
public:
    // Lists the entries of a unit path such as \ResidentFlash\Skins\*.skn; null with the last error set.
    static std::shared_ptr<FileFind> Start(const WCHAR* pattern);
    // '*' and '?' as the unit matches them, case-insensitively; "*.*" and "name.*" also match names
    // without a dot.
    static bool Matches(std::u16string_view pattern, std::u16string_view name);

    bool Next(WIN32_FIND_DATA* data);

private:
    explicit FileFind(std::vector<WIN32_FIND_DATA> entries) : m_entries(std::move(entries)) {}

    std::vector<WIN32_FIND_DATA> m_entries;
    size_t m_next = 0;
};

} // namespace velmora
