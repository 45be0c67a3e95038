// Every module's registered resources. Entries are never freed: LoadString and LockResource hand
// out pointers into them for the life of the process.
#pragma once

#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "ResourceName.h"

namespace velmora {

class ResourceTable {
public:
    struct Data {
        std::vector<BYTE> bytes;
    };

    static ResourceTable& Get();

    void AddString(HINSTANCE module, UINT id, std::u16string_view text);
    // The text with its terminator, or null.
    const std::u16string* FindString(HINSTANCE module, UINT id) const;

    void AddIcon(HINSTANCE module, const ResourceName& name);
    HICON FindIcon(HINSTANCE module, const ResourceName& name) const;

    void AddData(HINSTANCE module, const ResourceName& type, const ResourceName& name, const void* data,
                 size_t size);
    // Null with ERROR_RESOURCE_TYPE_NOT_FOUND or ERROR_RESOURCE_NAME_NOT_FOUND set.
    const Data* FindData(HINSTANCE module, const ResourceName& type, const ResourceName& name) const;
    bool IsData(const void* entry) const;

private:
    mutable std::mutex lock_;
    std::deque<std::u16string> strings_;
    std::deque<Data> data_;
    std::map<std::pair<HINSTANCE, UINT>, const std::u16string*> stringIds_;
    std::map<std::pair<HINSTANCE, ResourceName>, HICON> icons_;
    std::map<std::tuple<HINSTANCE, ResourceName, ResourceName>, const Data*> dataIds_;
    std::set<const void*> dataEntries_;
    uintptr_t nextIcon_ = 0x7E200004;
};

} // namespace velmora
