// A media info of the engine read the way the shell reads it: opened, waited for, then its streams'
// fields by name.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "csrmedia.h"

class MediaInfoReader {
public:
    explicit MediaInfoReader(IMediaEngine* engine) : m_engine(engine) {}
    ~MediaInfoReader() { Drop(); }
    MediaInfoReader(const MediaInfoReader&) = delete;
    MediaInfoReader& operator=(const MediaInfoReader&) = delete;

    // The media info of a unit path once it is ready; its result.
    HRESULT Read(const char16_t* path) {
        Drop();
        EXPECT_EQ(m_engine->CreateMediaInfo(&m_info), S_OK);
        HRESULT hr = m_info->Open(path, 1);
        if (FAILED(hr))
            return hr;
        hr = m_info->WaitReady(10000, 0);
        EXPECT_EQ(m_info->QueryInterface(IID_IMediaStreamInfo, reinterpret_cast<void**>(&m_streams)), S_OK);
        return hr;
    }
    bool Has(DWORD kind) {
        IMediaFields* fields = nullptr;
        if (FAILED(m_streams->GetStream(kind, &fields)))
            return false;
        fields->Release();
        return true;
    }
    // A field's value of a stream: a number, a text or bytes; false when the stream or field is not there.
    bool Field(DWORD kind, const char16_t* name, std::vector<uint8_t>* value, DWORD* type = nullptr) {
        IMediaFields* fields = nullptr;
        if (FAILED(m_streams->GetStream(kind, &fields)))
            return false;
        DWORD size = 0, t = 0;
        bool ok = SUCCEEDED(fields->GetFieldByName(name, &t, nullptr, &size));
        if (ok) {
            value->resize(size);
            ok = SUCCEEDED(fields->GetFieldByName(name, &t, value->data(), &size));
        }
        if (type)
            *type = t;
        fields->Release();
        return ok;
    }
    // ~0u when missing.
    DWORD Number(DWORD kind, const char16_t* name) {
        std::vector<uint8_t> value;
        DWORD type = 0, n = 0;
        if (!Field(kind, name, &value, &type) || type != MEDIA_FIELD_DWORD || value.size() != 4)
            return ~0u;
        std::memcpy(&n, value.data(), 4);
        return n;
    }
    // "(none)" when missing.
    std::u16string Text(DWORD kind, const char16_t* name) {
        std::vector<uint8_t> value;
        DWORD type = 0;
        if (!Field(kind, name, &value, &type) || type != MEDIA_FIELD_TEXT || value.size() < 2)
            return u"(none)";
        return std::u16string(reinterpret_cast<const char16_t*>(value.data()), value.size() / 2 - 1);
    }

    IMediaInfo* Info() const { return m_info; }
    IMediaStreamInfo* Streams() const { return m_streams; }
    void Drop() {
        if (m_streams)
            m_streams->Release();
        if (m_info)
            m_info->Release();
        m_streams = nullptr, m_info = nullptr;
    }

private:
    IMediaEngine* m_engine;
    IMediaInfo* m_info = nullptr;
    IMediaStreamInfo* m_streams = nullptr;
};
