// Reads a QR Code symbol back with zbar's zbarimg, a decoder independent of ours: the picture goes to a
// temporary PGM file and the decoder runs as its own process.
#pragma once

#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gui/QREncoder.h"

namespace guitest {

// The text of the QR Code in an 8-bit grey picture, top row first; empty when none is read. With bBinary
// the bytes come as coded, else the decoder's text conversion (Kanji to UTF-8) applies.
inline std::string ReadQRCode(const std::vector<unsigned char>& grey, int width, int height,
                              bool bBinary = true) {
    char tmpl[] = "/tmp/velmora-qr-XXXXXX";
    if (!mkdtemp(tmpl))
        return {};
    const std::string dir = tmpl;
    const std::string path = dir + "/symbol.pgm";
    {
        std::ofstream out(path, std::ios::binary);
        out << "P5\n" << width << " " << height << "\n255\n";
        out.write(reinterpret_cast<const char*>(grey.data()), static_cast<std::streamsize>(grey.size()));
    }
    const std::string command = std::string("zbarimg -q --raw --nodbus -Sdisable -Sqrcode.enable ") +
                                (bBinary ? "-Sbinary " : "") + path + " 2>/dev/null";
    std::string text;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            text.append(buf, n);
        if (pclose(p) != 0)
            text.clear();
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    // zbarimg ends each symbol's text with a newline.
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

// unit repeated, cut to length bytes.
inline std::string Repeat(const std::string& unit, size_t length) {
    std::string s;
    while (s.size() < length)
        s += unit;
    s.resize(length);
    return s;
}

// The encoder's symbol as a grey picture of scale pixels a module inside a four-module quiet zone.
inline std::vector<unsigned char> SymbolPicture(const CQREncoder& qr, int scale, int* pSide) {
    const int side = (qr.GetSize() + 8) * scale;
    std::vector<unsigned char> grey(static_cast<size_t>(side) * side, 255);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const int mx = x / scale - 4, my = y / scale - 4;
            if (mx >= 0 && my >= 0 && mx < qr.GetSize() && my < qr.GetSize() && qr.GetModule(mx, my))
                grey[static_cast<size_t>(y) * side + x] = 0;
        }
    }
    *pSide = side;
    return grey;
}

} // namespace guitest
