// How each stored member of the settings record maps to its registry value.
#pragma once

#include <span>
#include <variant>

#include "AppConfigData.h"

// The form of a member's line in the save log.
enum class AppConfigLog {
    Decimal,  // ":%d"
    Hex,      // ":0x%X"
    BareHex,  // ":%X"
    NameOnly, // the name alone (byte arrays)
    ByteList, // "[%d,%d,...]" (byte arrays)
};

struct AppConfigField {
    using DwordMember = DWORD AppConfigData::*;
    using IntMember = int AppConfigData::*;
    using FloatMember = float AppConfigData::*;
    using StringMember = CWideString AppConfigData::*;
    struct BytesMember {
        BYTE* (*bytes)(AppConfigData&);
        DWORD size;
    };
    using Member = std::variant<DwordMember, IntMember, FloatMember, StringMember, BytesMember>;

    const WCHAR* name;
    Member member;
    DWORD missing; // the value of an integer member when the registry has none
    AppConfigLog log;
    bool saved; // false: read by Load, never written by Save
};

// The 142 stored members in record order.
std::span<const AppConfigField> AppConfigFields();
