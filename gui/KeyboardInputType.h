// The page a keyboard request opens with, and the pages the keyboard's own keys reach.
#pragma once

enum KeyboardInputType {
    KEYBOARD_ENGLISH_CAPITALS = 1,
    KEYBOARD_ENGLISH_LOWER = 2,
    KEYBOARD_SYMBOLS = 4,
    KEYBOARD_PINYIN = 5,
    KEYBOARD_TURKISH_CAPITALS = 6,
    KEYBOARD_TURKISH_LOWER = 7,
};
