// Stores arbitrary registry values (any type, any size) under the settings key and loads the settings
// record from them. Besides memory faults it traps when a member does not get what the store promises
// (the value when it has the member's type and size, the missing value otherwise; a string up to its
// first NUL), or when writing the loaded members and reading them again changes any of them.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "base/AppConfig.h"
#include "base/AppConfigField.h"
#include "base/AppConfigFieldIo.h"
#include "base/AppConfigWriter.h"
#include "base/RegistryKey.h"
#include "FuzzInput.h"
#include "FuzzRoot.h"

namespace {

constexpr const WCHAR* kSettingsKey = u"Software\\QUILLONUI\\";
constexpr int kMaxValues = 16;

template <class... Ts> struct Overloaded : Ts... { using Ts::operator()...; };
// clang 14 does not deduce an aggregate's template arguments by itself.
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

struct Stored {
    DWORD type;
    std::vector<BYTE> bytes;
};

// Input: per value the member's index, the type (low four bits), the size and the bytes.
std::map<size_t, Stored> StoreValues(FuzzInput& in) {
    std::span<const AppConfigField> fields = AppConfigFields();
    RegDeleteKey(HKEY_CURRENT_USER, u"Software\\QUILLONUI");
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        __builtin_trap();
    std::map<size_t, Stored> stored;
    for (int i = 0; i < kMaxValues && in.Left(); ++i) {
        const size_t index = in.Byte() % fields.size();
        const DWORD type = in.Byte() % 16;
        std::span<const uint8_t> bytes = in.Bytes(in.Byte());
        if (RegSetValueExW(key, fields[index].name, 0, type, bytes.data(),
                           static_cast<DWORD>(bytes.size())) != ERROR_SUCCESS)
            __builtin_trap();
        stored[index] = Stored{type, std::vector<BYTE>(bytes.begin(), bytes.end())};
    }
    RegCloseKey(key);
    return stored;
}

bool IsDword(const Stored& s) {
    return s.type == REG_DWORD && s.bytes.size() == sizeof(DWORD);
}

DWORD DwordOf(const Stored& s) {
    DWORD v = 0;
    std::memcpy(&v, s.bytes.data(), sizeof v);
    return v;
}

// What the member must read as from the stored value, or from none.
void Expect(const AppConfigField& field, const Stored* s, AppConfigData& data) {
    std::visit(
        Overloaded{
            [&](AppConfigField::DwordMember m) { data.*m = s && IsDword(*s) ? DwordOf(*s) : field.missing; },
            [&](AppConfigField::IntMember m) {
                data.*m = static_cast<int>(s && IsDword(*s) ? DwordOf(*s) : field.missing);
            },
            [&](AppConfigField::FloatMember m) {
                data.*m = FromThousandths(s && IsDword(*s) ? DwordOf(*s) : 0);
            },
            [&](AppConfigField::StringMember m) {
                if (!s || (s->type != REG_SZ && s->type != REG_EXPAND_SZ)) {
                    data.*m = nullptr;
                    return;
                }
                std::u16string text(s->bytes.size() / sizeof(WCHAR), u'\0');
                for (size_t i = 0; i < text.size(); ++i)
                    text[i] = static_cast<char16_t>(s->bytes[2 * i] | (s->bytes[2 * i + 1] << 8));
                data.*m = text.substr(0, text.find(u'\0')).c_str();
            },
            [&](AppConfigField::BytesMember m) {
                if (s && s->type == REG_BINARY && s->bytes.size() == m.size)
                    std::memcpy(m.bytes(data), s->bytes.data(), m.size);
            },
        },
        field.member);
}

void CheckLoaded(const std::map<size_t, Stored>& stored, AppConfigData& loaded) {
    std::span<const AppConfigField> fields = AppConfigFields();
    AppConfigData expected;
    for (size_t i = 0; i < fields.size(); ++i) {
        auto at = stored.find(i);
        Expect(fields[i], at == stored.end() ? nullptr : &at->second, expected);
    }
    // The two members Load fills in when the registry leaves them 0.
    if (expected.idMediaCategory == 0)
        expected.idMediaCategory = 1;
    if (expected.iLCDGammaNightCurrent == 0)
        expected.iLCDGammaNightCurrent = expected.iLCDGammaCurrent;
    for (const AppConfigField& field : fields)
        if (FieldDiffers(field, expected, loaded))
            __builtin_trap();
}

// A string without text is written as an empty one and reads back so.
bool ReloadDiffers(const AppConfigField& field, AppConfigData& saved, AppConfigData& reloaded) {
    if (const auto* m = std::get_if<AppConfigField::StringMember>(&field.member)) {
        const WCHAR* a = (saved.*(*m)).GetBuffer();
        const WCHAR* b = (reloaded.*(*m)).GetBuffer();
        return wcscmp(a ? a : u"", b ? b : u"") != 0;
    }
    return FieldDiffers(field, saved, reloaded);
}

// The members the input stored, written as the store writes them, load back unchanged. (Only those: the
// others stay absent, and loading every member again would halve the fuzzer's speed.)
void CheckRoundTrip(const std::map<size_t, Stored>& stored, AppConfigData& loaded) {
    std::span<const AppConfigField> fields = AppConfigFields();
    CAppConfigWriter writer;
    writer.Open(HKEY_CURRENT_USER, kSettingsKey);
    for (const auto& [index, value] : stored)
        if (fields[index].saved && !WriteField(writer, fields[index], loaded))
            __builtin_trap();
    CRegistryKey key;
    key.Open(HKEY_CURRENT_USER, kSettingsKey, KEY_READ);
    AppConfigData again;
    for (const auto& [index, value] : stored) {
        LoadField(key, fields[index], again);
        if (ReloadDiffers(fields[index], loaded, again))
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzRoot();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    std::map<size_t, Stored> stored = StoreValues(in);
    CAppConfig config;
    CheckLoaded(stored, config.GetData());
    CheckRoundTrip(stored, config.GetData());
    return 0;
}
