/*
 * Packs values into typed byte buffers and serves them by index or by name. Number, Text and Bytes
 * build the fields, and both getters end in CopyValue, which keeps one size protocol for all
 * types: ask with a null buffer, then call again with enough room.
 */
#include "MediaFields.h"

#include <cstring>

#include "winstring.h"

namespace velmora {

MediaFields::Field MediaFields::Number(std::u16string name, DWORD value) {
    Field field{std::move(name), MEDIA_FIELD_DWORD, std::vector<uint8_t>(sizeof value)};
    std::memcpy(field.value.data(), &value, sizeof value);
    return field;
}

MediaFields::Field MediaFields::Text(std::u16string name, const std::string& utf8) {
    std::u16string text = Utf8ToUtf16(utf8);
    // The terminator is stored with the text, so "abc" takes 8 bytes. c_str guarantees that zero,
    // which makes reading one unit past size() valid.
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.c_str());
    return Field{std::move(name), MEDIA_FIELD_TEXT,
                 std::vector<uint8_t>(bytes, bytes + (text.size() + 1) * sizeof(char16_t))};
}

MediaFields::Field MediaFields::Bytes(std::u16string name, const uint8_t* data, size_t size) {
    return Field{std::move(name), MEDIA_FIELD_BYTES, std::vector<uint8_t>(data, data + size)};
}

HRESULT MediaFields::QueryInterface(REFIID riid, void** ppvObject) {
    if (ppvObject && IsEqualIID(riid, IID_IMediaFields)) {
        // The caller receives a reference of its own and must release it. Other interfaces are
        // left to the base class.
        AddRef();
        *ppvObject = static_cast<IMediaFields*>(this);
        return S_OK;
    }
    return ComObject::QueryInterface(riid, ppvObject);
}

HRESULT MediaFields::GetFieldCount(DWORD* pCount) {
    if (!pCount)
        return E_POINTER;
    *pCount = static_cast<DWORD>(m_fields.size());
    return S_OK;
}

HRESULT MediaFields::CopyValue(const Field& field, DWORD* pType, BYTE* pValue, DWORD* pcbValue) {
    if (!pcbValue)
        return E_POINTER;
    if (pType)
        *pType = field.type;
    // The caller's room is read before the same variable is overwritten with the needed size. That
    // size is reported even when the buffer is too small, so the caller can allocate and retry; no
    // partial value is written.
    DWORD room = *pcbValue;
    *pcbValue = static_cast<DWORD>(field.value.size());
    if (!pValue)
        return S_OK;
    if (room < field.value.size())
        return HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
    std::memcpy(pValue, field.value.data(), field.value.size());
    return S_OK;
}

HRESULT MediaFields::GetFieldByIndex(DWORD index, WCHAR* pszName, DWORD* pcchName, DWORD* pType, BYTE* pValue,
                                     DWORD* pcbValue) {
    if (index >= m_fields.size())
        return E_INVALIDARG;
    const Field& field = m_fields[index];
    if (pszName && pcchName) {
        // The room must include the terminator: "rate" has 4 characters and needs 5, so 4 is
        // refused. The length reported afterwards leaves the terminator out.
        if (*pcchName <= field.name.size())
            return HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
        std::memcpy(pszName, field.name.c_str(), (field.name.size() + 1) * sizeof(WCHAR));
    }
    if (pcchName)
        *pcchName = static_cast<DWORD>(field.name.size());
    return CopyValue(field, pType, pValue, pcbValue);
}

HRESULT MediaFields::GetFieldByName(const WCHAR* pszName, DWORD* pType, BYTE* pValue, DWORD* pcbValue) {
    if (!pszName)
        return E_POINTER;
    for (const Field& field : m_fields) {
        // Compares the whole name, case included; with duplicate names the first field wins.
        if (field.name == pszName)
            return CopyValue(field, pType, pValue, pcbValue);
    }
    return E_INVALIDARG;
}

} // namespace velmora
