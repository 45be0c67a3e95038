// The test pictures under one folder: the quadrant picture in each format at the sizes the viewer's
// rules turn on, special bitmaps, an animated GIF, and the hard cases (broken files, a big folder, deep
// folders, Unicode names, a folder link to its parent). Paths are relative to the folder, '/' apart.
#pragma once

#include <string>
#include <vector>

struct PictureEntry {
    std::string path;
    int width = 0; // as written; 0 for a file that is no picture
    int height = 0;
    bool decodable = false; // the viewer shows it (at most 2048 a side, a whole file)
};

class PictureCorpus {
public:
    static constexpr int kBigFolderPictures = 3000;
    static constexpr int kNestedFolders = 60;

    // What Write makes; the big folder's and the deep folders' pictures only with bBig.
    static std::vector<PictureEntry> Plan(bool bBig);
    // Writes the plan (and, with bLink, "deep/1/up" linking to its parent); false with the reason.
    static bool Write(const std::string& dir, bool bBig, bool bLink, std::string* why);
    // One quadrant picture in the format its extension names (jpg, png, bmp, gif).
    static bool WritePicture(const std::string& path, int width, int height, std::string* why);
};
