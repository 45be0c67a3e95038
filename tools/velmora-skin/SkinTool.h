// The commands of velmora-skin. Each returns the exit code and writes its report to out and its
// errors to err.
#pragma once

#include <ostream>
#include <string>

struct PackOptions {
    std::string name;    // empty: the folder's name
    bool rgb565 = false; // opaque pictures as 2-byte 5-6-5 instead of 3-byte RGB
};

int PackSkin(const std::string& dir, const std::string& out, const PackOptions& options, std::ostream& log,
             std::ostream& err);
int ListSkin(const std::string& file, std::ostream& out, std::ostream& err);
int ExtractTexture(const std::string& file, int id, const std::string& png, std::ostream& err);
