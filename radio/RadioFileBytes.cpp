/*
 * Loads and saves whole radio files through CWholeFile, creating the outer folder and then the
 * radio folder before each save.
 */
#include "RadioFileBytes.h"

#include "base/WholeFile.h"
#include "RadioStationFile.h"
#include "winfile.h"

bool CRadioFileBytes::Read(const WCHAR* path, std::vector<BYTE>* bytes) {
    return CWholeFile::Read(path, bytes);
}

bool CRadioFileBytes::Write(const WCHAR* path, const std::vector<BYTE>& bytes) {
    CreateDirectory(u"\\ResidentFlash\\", nullptr);
    CreateDirectory(CRadioStationFile::kFolder, nullptr);
    return CWholeFile::Replace(path, bytes);
}
