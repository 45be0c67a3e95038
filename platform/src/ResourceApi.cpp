// Reading the program's resources, and the handles of system icons, cursors and stock objects.
#include <algorithm>

#include "ResourceTable.h"
#include "velmora/Resources.h"

using velmora::ResourceName;
using velmora::Resources;
using velmora::ResourceTable;

namespace {

constexpr uintptr_t StockBase = 0x7E000004;
constexpr int StockCount = 20;
constexpr uintptr_t SystemIconBase = 0x7E100000;
constexpr uintptr_t SystemCursorBase = 0x7E180000;

HINSTANCE ModuleOrProgram(HINSTANCE module) {
    return module ? module : Resources::ProgramInstance();
}

bool IsSystemId(LPCWSTR name, WORD first, WORD last) {
    if (!IS_INTRESOURCE(name))
        return false;
    auto id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
    return id >= first && id <= last;
}

const ResourceTable::Data* AsData(const void* handle) {
    return ResourceTable::Get().IsData(handle) ? static_cast<const ResourceTable::Data*>(handle) : nullptr;
}

} // namespace

namespace velmora {

HINSTANCE Resources::ProgramInstance() {
    return reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(0x00400000));
}

void Resources::AddString(HINSTANCE module, UINT id, std::u16string_view text) {
    // Tables generated from resource scripts may keep the terminator; it is no part of the text.
    if (!text.empty() && text.back() == u'\0')
        text.remove_suffix(1);
    ResourceTable::Get().AddString(ModuleOrProgram(module), id, text);
}

void Resources::AddIcon(HINSTANCE module, LPCWSTR name) {
    if (name && ResourceName(name).IsValid())
        ResourceTable::Get().AddIcon(ModuleOrProgram(module), ResourceName(name));
}

void Resources::AddData(HINSTANCE module, LPCWSTR type, LPCWSTR name, const void* data, size_t size) {
    if (!type || !name || !ResourceName(type).IsValid() || !ResourceName(name).IsValid())
        return;
    ResourceTable::Get().AddData(ModuleOrProgram(module), ResourceName(type), ResourceName(name), data, size);
}

int Resources::StockObjectIndex(HGDIOBJ object) {
    auto value = reinterpret_cast<uintptr_t>(object);
    if (value < StockBase || (value - StockBase) % 4 != 0)
        return -1;
    auto index = static_cast<int>((value - StockBase) / 4);
    return index < StockCount ? index : -1;
}

} // namespace velmora

int LoadString(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, int cchBufferMax) {
    const std::u16string* text = ResourceTable::Get().FindString(ModuleOrProgram(hInstance), uID);
    if (!text) {
        if (lpBuffer && cchBufferMax > 0)
            lpBuffer[0] = 0;
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    // No buffer size: the caller gets a read-only pointer to the stored, terminated text.
    if (cchBufferMax == 0) {
        if (lpBuffer)
            *reinterpret_cast<const WCHAR**>(lpBuffer) = text->c_str();
        return static_cast<int>(text->size());
    }
    if (!lpBuffer || cchBufferMax < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    size_t n = std::min(text->size(), static_cast<size_t>(cchBufferMax) - 1);
    text->copy(lpBuffer, n);
    lpBuffer[n] = 0;
    return static_cast<int>(n);
}

HICON LoadIcon(HINSTANCE hInstance, LPCWSTR lpIconName) {
    if (!lpIconName || !ResourceName(lpIconName).IsValid()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (hInstance)
        if (HICON icon = ResourceTable::Get().FindIcon(hInstance, ResourceName(lpIconName)))
            return icon;
    if (IsSystemId(lpIconName, 32512, 32517))
        return reinterpret_cast<HICON>(SystemIconBase + reinterpret_cast<ULONG_PTR>(lpIconName));
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

HCURSOR LoadCursor(HINSTANCE, LPCWSTR lpCursorName) {
    if (IsSystemId(lpCursorName, 32512, 32651))
        return reinterpret_cast<HCURSOR>(SystemCursorBase + reinterpret_cast<ULONG_PTR>(lpCursorName));
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

HGDIOBJ GetStockObject(int fnObject) {
    // 9 has never named a stock object.
    if (fnObject < 0 || fnObject >= StockCount || fnObject == 9) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return reinterpret_cast<HGDIOBJ>(StockBase + 4 * static_cast<uintptr_t>(fnObject));
}

HRSRC FindResource(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType) {
    if (!lpName || !lpType) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto data =
        ResourceTable::Get().FindData(ModuleOrProgram(hModule), ResourceName(lpType), ResourceName(lpName));
    return reinterpret_cast<HRSRC>(const_cast<ResourceTable::Data*>(data));
}

HGLOBAL LoadResource(HMODULE, HRSRC hResInfo) {
    if (!AsData(hResInfo)) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    return hResInfo;
}

DWORD SizeofResource(HMODULE, HRSRC hResInfo) {
    auto data = AsData(hResInfo);
    if (!data) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return 0;
    }
    return static_cast<DWORD>(data->bytes.size());
}

LPVOID LockResource(HGLOBAL hResData) {
    auto data = AsData(hResData);
    return data ? const_cast<BYTE*>(data->bytes.data()) : nullptr;
}

HMODULE GetModuleHandle(LPCWSTR lpModuleName) {
    if (!lpModuleName)
        return Resources::ProgramInstance();
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}
