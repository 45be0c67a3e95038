/*
 * Moves one settings field between the record and the registry, and compares or copies it between
 * two records. Each function visits the field's member variant, so the alternative held there
 * selects the conversion. A save uses them in the order FieldDiffers, WriteField, CopyField, with
 * the copy made after a successful write.
 */
#include "AppConfigFieldIo.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "AppConfig.h"
#include "AppConfigWriter.h"
#include "RegistryKey.h"

namespace {

// Merges several lambdas into one visitor, whose overloads std::visit picks by the alternative
// held.
template <class... Ts> struct Overloaded : Ts... { using Ts::operator()...; };
// clang 14 does not deduce an aggregate's template arguments by itself.
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

using BytesMember = AppConfigField::BytesMember;

} // namespace

// Scales in double and rounds halves away from zero: 0.5 gives 500, and -0.25 gives -250, stored
// as 0xFFFFFF06.
DWORD ToThousandths(float value) {
    double scaled = std::round(static_cast<double>(value) * 1000.0);
    // NaN and the infinities become 0.
    if (!std::isfinite(scaled))
        return 0;
    // Clamping comes first because converting an out-of-range double to int32_t is undefined
    // behaviour.
    scaled = std::fmax(scaled, std::numeric_limits<int32_t>::min());
    scaled = std::fmin(scaled, std::numeric_limits<int32_t>::max());
    return static_cast<DWORD>(static_cast<int32_t>(scaled));
}

float FromThousandths(DWORD stored) {
    // The signed cast restores negatives: 0xFFFFFF06 is -250 and gives -0.25.
    return static_cast<float>(static_cast<int32_t>(stored) / 1000.0);
}

void LoadField(CRegistryKey& key, const AppConfigField& field, AppConfigData& data) {
    std::visit(
        Overloaded{
            [&](AppConfigField::DwordMember m) { data.*m = key.GetDWORD(field.name, field.missing); },
            [&](AppConfigField::IntMember m) {
                data.*m = static_cast<int>(key.GetDWORD(field.name, field.missing));
            },
            [&](AppConfigField::FloatMember m) { data.*m = FromThousandths(key.GetDWORD(field.name, 0)); },
            [&](AppConfigField::StringMember m) { data.*m = key.QueryValue(field.name); },
            [&](BytesMember m) {
                // Only a value of exactly the array's size replaces the bytes in place.
                std::vector<BYTE> bytes(m.size);
                // The read goes to a scratch buffer, so a failed or short one leaves the array
                // untouched.
                if (key.GetBinary(field.name, bytes.data(), m.size) == m.size)
                    std::memcpy(m.bytes(data), bytes.data(), m.size);
            },
        },
        field.member);
}

// Floats are compared unrounded, so going from 0.5 to 0.5001 counts as a change although both are
// stored as 500.
bool FieldDiffers(const AppConfigField& field, AppConfigData& saved, AppConfigData& current) {
    return std::visit(
        Overloaded{
            [&](AppConfigField::StringMember m) { return IsStringChanged(saved.*m, current.*m) != 0; },
            [&](BytesMember m) { return std::memcmp(m.bytes(saved), m.bytes(current), m.size) != 0; },
            [&](auto m) { return saved.*m != current.*m; },
        },
        field.member);
}

BOOL WriteField(CAppConfigWriter& writer, const AppConfigField& field, AppConfigData& data) {
    return std::visit(Overloaded{
                          [&](AppConfigField::DwordMember m) { return writer.SetDWORD(field.name, data.*m); },
                          [&](AppConfigField::IntMember m) {
                              return writer.SetDWORD(field.name, static_cast<DWORD>(data.*m));
                          },
                          [&](AppConfigField::FloatMember m) {
                              return writer.SetDWORD(field.name, ToThousandths(data.*m));
                          },
                          [&](AppConfigField::StringMember m) {
                              return writer.SetString(field.name, (data.*m).GetBuffer());
                          },
                          [&](BytesMember m) { return writer.SetBinary(field.name, m.bytes(data), m.size); },
                      },
                      field.member);
}

// Array rows need memcpy, as their alternative holds an accessor function and not a member pointer
// that the generic branch could apply.
void CopyField(const AppConfigField& field, AppConfigData& from, AppConfigData& to) {
    std::visit(Overloaded{
                   [&](BytesMember m) { std::memcpy(m.bytes(to), m.bytes(from), m.size); },
                   [&](auto m) { to.*m = from.*m; },
               },
               field.member);
}
