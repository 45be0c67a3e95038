// A full-screen keyboard on a headless screen, with key pictures, the manual clock and the small
// pinyin tables; touches are taps at a key's centre.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GlScreen.h"
#include "gui/KeyBoardGL.h"
#include "gui/TexManagerGL.h"
#include "PinyinTestTables.h"
#include "velmora/Clock.h"

namespace keyboardtest {

// Tests drive a real keyboard object through its touch interface and read back its text and
// captions. SetUp prepares the clock, the pictures, the keyboard and then the table inside its
// candidate bar, in that order. Every tap helper ends in Tap, which asks Centre for the key's
// current screen rectangle, so the tests need no coordinates of their own.
inline void AddKeyTextures(CTexManagerGL* textures) {
    const std::vector<BYTE> pixels(8 * 8 * 4, 0x80);
    for (int id : {79, 242, 55, 56, 82, 83})
        textures->AddTextureFromRaw(id, pixels.data(), 8, 8, 4, FALSE, GL_LINEAR, 4);
}

inline TouchPoint Centre(CObjectGL* object) {
    RECT rc;
    object->GetScreenRect(rc);
    return {static_cast<int>((rc.left + rc.right) / 2), static_cast<int>((rc.top + rc.bottom) / 2)};
}

class KeyboardFixture : public ::testing::Test {
protected:
    // A failed ASSERT leaves SetUp at once, so the later steps can rely on the screen and the
    // initialized keyboard.
    void SetUp() override {
        ASSERT_TRUE(screen.IsReady());
        velmora::Clock::UseManual(1000);
        AddKeyTextures(&textures);
        KeyboardStyle style = {800, 480, 79, 242, {0.74f, 0.74f, 0.74f, 1.0f}, {0.74f, 0.74f, 0.74f, 1.0f}};
        ASSERT_TRUE(keyboard.Initialize(0, nullptr, &style, &textures, nullptr));
        pinyintest::Load(&keyboard.GetCandidateBar().GetTable());
    }

    // Press and release share one clock reading. A null key fails the test but ends only this
    // call, so Type goes on with its next character.
    void Tap(CObjectGL* key) {
        ASSERT_NE(key, nullptr);
        TouchPoint pt = Centre(key);
        keyboard.OnTouchDown(&pt);
        keyboard.OnTouchUp(&pt);
    }
    void TapSlot(int slot) { Tap(keyboard.GetKey(slot)); }
    // Taps the keys that type these characters on the current page.
    void Type(const std::u16string& characters) {
        // Each key is looked up just before its tap, so a page changed by the previous tap is
        // taken into account.
        for (char16_t ch : characters)
            Tap(keyboard.FindKey(ch));
    }
    void TapCandidate(int i) { Tap(&keyboard.GetCandidateBar().GetCandidateButton(i)); }

    void Frame() {
        screen.BeginFrame();
        keyboard.Render();
    }

    std::u16string Text() const { return keyboard.GetText(); }
    std::u16string Caption(int slot) const {
        const WCHAR* caption = keyboard.GetKey(slot)->GetCaption();
        // A string must not be built from a null pointer, so a missing caption reads as empty.
        return caption ? caption : u"";
    }

    // Members are destroyed in reverse order: the keyboard goes before the textures it was given,
    // and both before the screen.
    GlScreen screen{800, 480};
    CTexManagerGL textures{nullptr, nullptr};
    CKeyBoardGL keyboard;
};

} // namespace keyboardtest
