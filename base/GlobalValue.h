// A process-wide value that reads like a plain variable but comes from its record, which is built on
// first use. Static initialisers in any file, and WinMain, see the right value whatever the order in
// which files are initialised; the object itself needs no run-time initialisation.
#pragma once

template <typename Record, typename T, T Record::*Member> class GlobalValue {
public:
    constexpr GlobalValue() = default;
    // Not copyable, so that passing one through a printf-style "..." fails to compile instead of
    // printing the object: convert it first, as in (int)ScreenWidth.
    GlobalValue(const GlobalValue&) = delete;
    GlobalValue& operator=(const GlobalValue&) = delete;

    operator T() const { return Record::Get().*Member; }
};
