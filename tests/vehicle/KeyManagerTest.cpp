#include <gtest/gtest.h>

#include "KeyManager.h"

TEST(KeyManager, KeepsTheNotifyWindowAndTheTable) {
    CKeyManager* keys = CKeyManager::GetInstance();
    EXPECT_EQ(keys, CKeyManager::GetInstance());
    HWND window = reinterpret_cast<HWND>(0x1234);
    keys->SetNotifyWindow(window, 0x8973);
    EXPECT_EQ(keys->GetNotifyWindow(), window);
    EXPECT_EQ(keys->GetNotifyMessage(), 0x8973u);
    const KeyDef table[] = {{0x20, 114, 0, 0x07, 150, 600, 0, nullptr, nullptr},
                            {0x21, 115, 0, 0x07, 150, 600, 0, nullptr, nullptr}};
    keys->RegisterKeys(table, 2);
    EXPECT_EQ(keys->GetKeyCount(), 2);
    keys->RegisterKeys(nullptr, 5);
    EXPECT_EQ(keys->GetKeyCount(), 0) << "a null table leaves none";
}
