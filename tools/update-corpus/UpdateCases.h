// The update corpus: valid and hostile packages, bitmaps and MCU checksum files, each with the outcome
// the unit must reach.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "BitmapBuilder.h"
#include "PackageBuilder.h"

struct PackageCase {
    std::string name;
    Bytes bytes;
    int error = 0;         // the update panel's error code
    bool installs = false; // every entry passed and at least one image or "oem.cfg" is delivered
};

struct BitmapCase {
    std::string name;
    Bytes bytes;
    // "" when the reader takes it, else why not: short, not-bitmap, info-header, size, compressed,
    // bit-count, pixels-outside.
    std::string refusal;
    bool logo = false; // taken as the boot logo of a screen of the size asked for
};

struct ChecksumCase {
    std::string name;
    Bytes image;
    std::string checksumFile; // empty with missing set: no file
    bool missing = false;
    bool passes = false;
};

std::vector<PackageCase> PackageCases();
// Of the screen's size; the seeds ask for a small one.
std::vector<BitmapCase> BitmapCases(int32_t width = 800, int32_t height = 480);
std::vector<ChecksumCase> ChecksumCases();
// A package of every known entry, "res.bin" and an unknown one, as a valid drive carries it.
Bytes ValidPackage();
Bytes OemCfg(const std::string& versionId, uint8_t eraseFlash);
