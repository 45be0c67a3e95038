#include "ResourceTable.h"

namespace velmora {

ResourceTable& ResourceTable::Get() {
    // Leaked: resources are registered by static initialisers and read until the very end.
    static ResourceTable* table = new ResourceTable;
    return *table;
}

void ResourceTable::AddString(HINSTANCE module, UINT id, std::u16string_view text) {
    std::lock_guard<std::mutex> g(lock_);
    strings_.emplace_back(text);
    stringIds_[{module, id}] = &strings_.back();
}

const std::u16string* ResourceTable::FindString(HINSTANCE module, UINT id) const {
    std::lock_guard<std::mutex> g(lock_);
    auto it = stringIds_.find({module, id});
    return it == stringIds_.end() ? nullptr : it->second;
}

void ResourceTable::AddIcon(HINSTANCE module, const ResourceName& name) {
    std::lock_guard<std::mutex> g(lock_);
    auto [it, added] = icons_.try_emplace({module, name}, nullptr);
    if (added) {
        it->second = reinterpret_cast<HICON>(nextIcon_);
        nextIcon_ += 4;
    }
}

HICON ResourceTable::FindIcon(HINSTANCE module, const ResourceName& name) const {
    std::lock_guard<std::mutex> g(lock_);
    auto it = icons_.find({module, name});
    return it == icons_.end() ? nullptr : it->second;
}

void ResourceTable::AddData(HINSTANCE module, const ResourceName& type, const ResourceName& name,
                            const void* data, size_t size) {
    std::lock_guard<std::mutex> g(lock_);
    const BYTE* bytes = static_cast<const BYTE*>(data);
    data_.push_back(Data{std::vector<BYTE>(bytes, bytes + (data ? size : 0))});
    dataIds_[{module, type, name}] = &data_.back();
    dataEntries_.insert(&data_.back());
}

const ResourceTable::Data* ResourceTable::FindData(HINSTANCE module, const ResourceName& type,
                                                   const ResourceName& name) const {
    std::lock_guard<std::mutex> g(lock_);
    auto it = dataIds_.find({module, type, name});
    if (it != dataIds_.end())
        return it->second;
    bool typeKnown = false;
    for (auto& [key, entry] : dataIds_)
        typeKnown = typeKnown || (std::get<0>(key) == module && std::get<1>(key) == type);
    SetLastError(typeKnown ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
}

bool ResourceTable::IsData(const void* entry) const {
    std::lock_guard<std::mutex> g(lock_);
    return dataEntries_.count(entry) != 0;
}

} // namespace velmora
