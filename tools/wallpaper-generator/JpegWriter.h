// Writes an RGBA picture (alpha dropped) as a baseline JPEG file.
#pragma once

#include <string>

#include "PngImage.h"

bool WriteJpeg(const PngImage& image, const std::string& path, int quality, std::string* why);
