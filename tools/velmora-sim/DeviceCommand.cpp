#include "DeviceCommand.h"

#include <filesystem>
#include <system_error>

#include "velmora/PlatformConfig.h"
#include "velmora/RemoteWindows.h"
#include "velmora/UnitPath.h"
#include "windows.h"

namespace {

struct StorageKind {
    const char* word;
    const char16_t* folder; // the unit's folder of the medium
    const char* device;
};

const StorageKind kStorage[] = {{"usb", u"\\USB Disk", "DSK2:"},
                                {"usb2", u"\\USB Disk2", "DSK3:"},
                                {"sd", u"\\MEDIA CARD", "DSK9:"},
                                {"gps", u"\\GPS CARD", "DSK8:"}};

bool IsDeviceName(const std::string& name) {
    if (name.empty() || name.size() > 63)
        return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ':' ||
              c == '_'))
            return false;
    return true;
}

} // namespace

bool DeviceCommand::Handles(const std::vector<std::string>& words) {
    return !words.empty() && (words[0] == "storage" || words[0] == "device");
}

int DeviceCommand::Run(const std::string& root, const std::vector<std::string>& words, std::ostream& err) {
    velmora::Config().root = root;
    velmora::Config().crossProcessWindows = true;
    if (words[0] == "storage")
        return Storage(root, words, err);
    if (words.size() != 3 || (words[1] != "arrive" && words[1] != "remove") || !IsDeviceName(words[2])) {
        err << "usage: velmora-sim ROOT device arrive|remove NAME (such as LNG1:, PLA1:, ECD1:)\n";
        return 2;
    }
    return Announce(words[1] == "arrive", words[2], err);
}

// The medium's folder appears with a copy of DIR (links are not followed out of it), then the device
// is announced; on removal the folder goes first.
int DeviceCommand::Storage(const std::string& root, const std::vector<std::string>& words,
                           std::ostream& err) {
    const StorageKind* kind = nullptr;
    for (const StorageKind& k : kStorage)
        if (words.size() >= 3 && words[2] == k.word)
            kind = &k;
    bool insert = words.size() >= 2 && words[1] == "insert";
    if (!kind || (!insert && words[1] != "remove") || words.size() > (insert ? 4u : 3u)) {
        err << "usage: velmora-sim ROOT storage insert usb|usb2|sd|gps [DIR] | storage remove "
               "usb|usb2|sd|gps\n";
        return 2;
    }
    velmora::UnitPath::Result where = velmora::UnitPath::Resolve(std::u16string_view(kind->folder));
    if (!where.ok) {
        err << "velmora-sim: no medium folder under " << root << ": " << where.reason << "\n";
        return 1;
    }
    namespace fs = std::filesystem;
    std::error_code ec;
    if (insert) {
        fs::create_directories(where.hostPath, ec);
        if (words.size() == 4)
            fs::copy(words[3], where.hostPath,
                     fs::copy_options::recursive | fs::copy_options::skip_symlinks |
                         fs::copy_options::overwrite_existing,
                     ec);
        if (ec) {
            err << "velmora-sim: " << where.hostPath << ": " << ec.message() << "\n";
            return 1;
        }
    } else {
        fs::remove_all(where.hostPath, ec);
    }
    return Announce(insert, kind->device, err);
}

int DeviceCommand::Announce(bool arrival, const std::string& name, std::ostream& err) {
    std::u16string wide = velmora::Utf8ToUtf16(name);
    if (!velmora::AnnounceDevice(arrival ? DBT_DEVICEARRIVAL : DBT_DEVICEREMOVECOMPLETE, wide.c_str())) {
        err << "velmora-sim: cannot announce " << name << "\n";
        return 1;
    }
    return 0;
}
