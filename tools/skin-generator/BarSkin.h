// Writes a smart bar's skin: every picture 4 bytes a pixel, R, G, B, A premultiplied, top row first,
// as the bars copy them row by row onto their surfaces.
#pragma once

#include <string>
#include <vector>

#include "IconFont.h"
#include "Manifest.h"

bool WriteBarSkin(const std::vector<PictureLine>& lines, const IconFont* font, const std::string& name,
                  const std::string& path, std::string* why);
