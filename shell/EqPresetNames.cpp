/*
 * Looks up the preset texts once, in a static's initialiser, and returns the same array at each
 * call; the order of the ids fixes the preset order.
 */
#include "EqPresetNames.h"

#include "ResString.h"

namespace {

constexpr int kPresetStringIds[kEqPresetCount] = {344, 175, 172, 345, 171, 174, 348, 173, 349};

} // namespace

const LPCWSTR* GetEqPresetNames() {
    static const auto names = [] {
        struct Table {
            LPCWSTR text[kEqPresetCount];
        } table = {};
        for (int i = 0; i < kEqPresetCount; ++i)
            table.text[i] = GetResString(kPresetStringIds[i], 0);
        return table;
    }();
    return names.text;
}
