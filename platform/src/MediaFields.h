// One stream's fields of a media info: named values, each a number, a wide text or bytes, in the order
// they were added.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ComObject.h"
#include "csrmedia.h"

namespace velmora {

class MediaFields final : public ComObject<IMediaFields> {
public:
    struct Field {
        std::u16string name;
        DWORD type;
        std::vector<uint8_t> value;
    };

    MediaFields() : m_fields() {}
    explicit MediaFields(std::vector<Field> fields) : m_fields(std::move(fields)) {}

    static Field Number(std::u16string name, DWORD value);
    // UTF-8 text, kept as a wide string with its terminator.
    static Field Text(std::u16string name, const std::string& utf8);
    static Field Bytes(std::u16string name, const uint8_t* data, size_t size);

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    HRESULT GetFieldCount(DWORD* pCount) override;
    HRESULT GetFieldByIndex(DWORD index, WCHAR* pszName, DWORD* pcchName, DWORD* pType, BYTE* pValue,
                            DWORD* pcbValue) override;
    HRESULT GetFieldByName(const WCHAR* pszName, DWORD* pType, BYTE* pValue, DWORD* pcbValue) override;

    const std::vector<Field>& Fields() const { return m_fields; }

private:
    ~MediaFields() override = default;
    static HRESULT CopyValue(const Field& field, DWORD* pType, BYTE* pValue, DWORD* pcbValue);

    const std::vector<Field> m_fields;
};

} // namespace velmora
