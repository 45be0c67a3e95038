// Reading skin files into the texture manager.
#include <GLES/gl.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "ImageBufferGL.h"
#include "SkinFile.h"
#include "TexManagerGL.h"

namespace {

// Skin pictures are stored as 5-6-5 when they take 2 bytes.
constexpr int kSkinFormatCode = CImageBufferGL::kFormatRGB565;
// A skin of a few hundred full-screen pictures stays far below this; a larger file is not read.
constexpr long kMaxSkinFileBytes = 256L << 20;

struct FileCloser {
    void operator()(FILE* file) const { fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// The file's length, with the position back at its start; -1 when it cannot be told or is too large.
long FileLength(FILE* file) {
    if (fseek(file, 0, SEEK_END) != 0)
        return -1;
    long length = ftell(file);
    if (fseek(file, 0, SEEK_SET) != 0 || length > kMaxSkinFileBytes)
        return -1;
    return length;
}

// Why a skin path that did not open names no skin: missing, or there but no file to read.
void LogUnopened(const WCHAR* path) {
    DWORD attributes = *path ? GetFileAttributes(path) : INVALID_FILE_ATTRIBUTES;
    if (attributes == INVALID_FILE_ATTRIBUTES)
        NKDbgPrintfW(u"Skin file not found %s.\n", path);
    else if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        NKDbgPrintfW(u"Skin file is a folder: %s.\n", path);
    else
        NKDbgPrintfW(u"Skin file is not a file (a pipe or a device): %s.\n", path);
}

// Opened without blocking: a pipe or a device is refused, not waited on.
File OpenSkin(const WCHAR* path) {
    File file(_wfopen(path, u"rb"));
    if (!file)
        LogUnopened(path);
    return file;
}

void LogDamage(const WCHAR* path, const std::string& why) {
    NKDbgPrintfW(u"Skin file damaged %s: %s.\n", path, velmora::Utf8ToUtf16(why).c_str());
}

} // namespace

BOOL CTexManagerGL::LoadSkin(const WCHAR* path) {
    if (!path)
        return FALSE;
    File file = OpenSkin(path);
    if (!file)
        return FALSE;
    DWORD t0 = GetTickCount();
    NKDbgPrintfW(u"--Bengin to read Skin file....%s\n", path);
    m_strSkinPath = path;
    long length = FileLength(file.get());
    std::vector<BYTE> bytes(length > 0 ? static_cast<size_t>(length) : 0);
    if (length < 0 || fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
        NKDbgPrintfW(u"Skin file cannot be read %s.\n", path);
        return FALSE;
    }
    CSkinFile skin;
    if (!skin.Parse(bytes.data(), bytes.size())) {
        LogDamage(path, skin.GetError());
        return FALSE;
    }
    m_strSkinName = skin.GetName().c_str();
    for (const SkinRecord& r : skin.GetRecords()) {
        // An id already in the map keeps its texture.
        AddTextureFromRaw(r.id, r.pixels, r.width, r.height, r.bytesPerPixel, FALSE, GL_LINEAR,
                          kSkinFormatCode);
    }
    NKDbgPrintfW(u"---End to read skin file....%d ms\n", GetTickCount() - t0);
    return TRUE;
}

BOOL CTexManagerGL::ReloadTextureFromSkin(int id, const WCHAR* path) {
    if (!path)
        return FALSE;
    File file = OpenSkin(path);
    if (!file)
        return FALSE;
    long length = FileLength(file.get());
    BYTE header[CSkinFile::kHeaderSize] = {};
    DWORD count = 0;
    std::string why = "cannot be read";
    if (length < 0 || fread(header, 1, sizeof header, file.get()) != sizeof header ||
        !CSkinFile::ReadHeader(header, static_cast<size_t>(length), nullptr, &count, &why)) {
        LogDamage(path, why);
        return FALSE;
    }
    NKDbgPrintfW(u"Begin to ReloadTextureFromSkin....%s,id:%d\n", path, id);
    DWORD t0 = GetTickCount();
    size_t at = CSkinFile::kHeaderSize;
    const size_t end = static_cast<size_t>(length);
    for (DWORD tries = 1; tries <= count; ++tries) {
        BYTE head[CSkinFile::kRecordHeadSize];
        if (fread(head, 1, sizeof head, file.get()) != sizeof head)
            break;
        at += sizeof head;
        SkinRecord r;
        // The head is checked against the bytes really left, so no read or seek leaves the file.
        if (!CSkinFile::ReadRecordHead(head, end - at, &r, &why)) {
            LogDamage(path, why);
            return FALSE;
        }
        if (r.id == id) {
            NKDbgPrintfW(u"++Get right id:%d, iTryCnt :%d, cx:%d,cy:%d,depth:%d\n", id, tries, r.width,
                         r.height, r.bytesPerPixel);
            std::vector<BYTE> pixels(r.pixelBytes);
            if (fread(pixels.data(), 1, pixels.size(), file.get()) != pixels.size() ||
                !ReloadTextureFromBuff(id, pixels.data(), 0, r.width, r.height, r.bytesPerPixel, FALSE,
                                       GL_LINEAR, kSkinFormatCode))
                NKDbgPrintfW(u"ReloadTextureFromBuff failed!, id:%d\n", id);
            break;
        }
        if (fseek(file.get(), static_cast<long>(r.pixelBytes), SEEK_CUR) != 0)
            break;
        at += r.pixelBytes;
    }
    NKDbgPrintfW(u"End to ReloadTextureFromSkin....take:%d ms\n", GetTickCount() - t0);
    return TRUE;
}
