// What a GDI text call's result depends on: the text, the font, the box and the DrawText flags.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "windows.h"

struct TextLayoutKey {
    std::u16string text;
    int font = 0; // the shared font table's entry
    int boxW = 0;
    int boxH = 0;
    UINT format = 0;

    bool operator==(const TextLayoutKey&) const = default;
};

struct TextLayoutKeyHash {
    size_t operator()(const TextLayoutKey& k) const {
        size_t h = std::hash<std::u16string>()(k.text);
        for (size_t v : {static_cast<size_t>(k.font), static_cast<size_t>(k.boxW),
                         static_cast<size_t>(k.boxH), static_cast<size_t>(k.format)})
            h = h * 1000003u ^ v;
        return h;
    }
};
