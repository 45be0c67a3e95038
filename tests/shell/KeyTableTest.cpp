// The controller's 52 key definitions through the key manager on the manual clock: what a short
// press (100 ms) and a long hold (1300 ms) of every raw code give.
#include <gtest/gtest.h>

#include <map>

#include "fixtures/KeyClock.h"
#include "shell/KeyTable.h"
#include "vehicle/KeyManager.h"
#include "vehicle/PostTarget.h"

namespace {

using Events = std::vector<LPARAM>;

struct Expected {
    Events click, hold;
};

// By the kind of key: its events, repeat and long-press times.
const Expected kDownUp = {{2, 1}, {2, 1}};
const Expected kDownOnly = {{2}, {2}};
const Expected kVolume = {{2, 1}, {2, 4, 4, 4, 4, 4, 1}};      // repeats at 600, 750 … 1200
const Expected kVolumeNoUp = {{2}, {2, 4, 4, 4, 4, 4}};        // the MCU's volume keys: no up
const Expected kSeek800 = {{2, 1, 8}, {2, 16, 4, 4, 4, 1}};    // long press 800, repeat 200
const Expected kSeek600 = {{2, 1, 8}, {2, 16, 4, 4, 4, 4, 1}}; // long press 600, repeat 200
const Expected kLong = {{2, 1, 8}, {2, 16, 1}};                // short release or long press
const Expected kNoLongEvent = {{2, 1, 8}, {2, 1}};             // a long-press time, no long-press event

const Expected& ExpectedFor(DWORD raw) {
    static const std::map<DWORD, const Expected*> kinds = {
        {0x20, &kVolume},      {0x21, &kVolume},   {0x22, &kDownUp},     {0x23, &kSeek800},
        {0x24, &kSeek800},     {0x25, &kDownUp},   {0x26, &kDownUp},     {0x27, &kLong},
        {0x28, &kDownUp},      {0x29, &kDownUp},   {0x2A, &kDownUp},     {0x2B, &kDownUp},
        {0x2C, &kNoLongEvent}, {0x50, &kDownUp},   {0x5D, &kDownUp},     {0x52, &kDownUp},
        {0x51, &kDownUp},      {0x53, &kSeek600},  {0x54, &kSeek600},    {0x5B, &kDownUp},
        {0x4B, &kDownUp},      {0x4C, &kDownUp},   {0x4D, &kDownUp},     {0x05, &kDownUp},
        {0x03, &kSeek600},     {0x04, &kSeek600},  {0x02, &kVolumeNoUp}, {0x01, &kVolumeNoUp},
        {0x06, &kLong},        {0x3D, &kDownOnly}, {0x3C, &kDownOnly},   {0x3E, &kLong},
        {0x3F, &kDownUp},      {0x40, &kDownUp},   {0x41, &kDownUp},     {0x42, &kLong},
        {0x43, &kSeek600},     {0x44, &kSeek600},  {0x47, &kVolumeNoUp}, {0x48, &kVolumeNoUp},
        {0x46, &kNoLongEvent}, {0x4A, &kDownUp},   {0x71, &kLong},       {0x72, &kLong},
        {0x73, &kDownUp},      {0x74, &kLong},     {0x75, &kDownUp},     {0x2D, &kDownUp},
        {0x2E, &kDownUp},      {0x33, &kDownUp},   {0x34, &kLong},       {0x77, &kLong},
    };
    return *kinds.at(raw);
}

} // namespace

TEST(KeyTable, EveryKeyGivesItsPressAndHoldEvents) {
    KeyClock clock;
    PostTarget window;
    CKeyManager* keys = CKeyManager::GetInstance();
    keys->SetNotifyWindow(window.Hwnd(), 0x8973);
    keys->RegisterKeys(g_ShellKeyTable, kShellKeyCount);
    EXPECT_EQ(keys->GetKeyCount(), kShellKeyCount) << "one entry per raw code";
    auto eventsOf = [&](DWORD idKey) {
        Events events;
        for (const auto& [id, event] : window.Take(0x8973)) {
            EXPECT_EQ(id, idKey);
            events.push_back(event);
        }
        return events;
    };
    for (const KeyDef& key : g_ShellKeyTable) {
        const Expected& expected = ExpectedFor(key.dwRawCode);
        for (uint64_t held : {100, 1300}) {
            keys->OnKeyDown(key.dwRawCode);
            clock.Advance(held);
            keys->OnKeyUp(key.dwRawCode, FALSE);
            clock.Advance(1000); // past a pending double click
            EXPECT_EQ(eventsOf(key.idKey), held == 100 ? expected.click : expected.hold)
                << "raw 0x" << std::hex << key.dwRawCode << std::dec << " held " << held;
        }
    }
    // The double click of the home and power key.
    keys->OnKeyDown(0x71);
    clock.Advance(50);
    keys->OnKeyUp(0x71, FALSE);
    clock.Advance(300);
    keys->OnKeyDown(0x71);
    clock.Advance(50);
    keys->OnKeyUp(0x71, FALSE);
    clock.Advance(1000);
    EXPECT_EQ(eventsOf(629), (Events{2, 1, 8, 2, 32, 1}));
    keys->UnregisterAll();
    keys->SetNotifyWindow(nullptr, 0);
}
