// velmora-reg ROOT list [KEY] | get KEY NAME | set KEY NAME TYPE VALUE | delete KEY [NAME] | time | defaults
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "RegistryText.h"
#include "velmora/PlatformConfig.h"
#include "windows.h"

namespace {

// Exit codes: 0 is success, 1 a registry operation that failed, 2 a command line that cannot be
// carried out as written.
constexpr int kMissing = 1;
constexpr int kUsage = 2;

// Returns the exit code, so that callers can print the text and leave in one statement.
int Usage() {
    std::fprintf(stderr,
                 "usage: velmora-reg ROOT list [KEY]\n"
                 "       velmora-reg ROOT get KEY NAME\n"
                 "       velmora-reg ROOT set KEY NAME dword|sz|expand_sz|multi_sz|binary|none VALUE\n"
                 "       velmora-reg ROOT delete KEY [NAME]\n"
                 "       velmora-reg ROOT time\n"
                 "       velmora-reg ROOT defaults\n"
                 "KEY as HKCU\\Software\\QUILLONUI (HKLM, HKCU, HKCR, HKU or their long forms)\n");
    return kUsage;
}

int Fail(int code, const std::string& message) {
    std::fprintf(stderr, "velmora-reg: %s\n", message.c_str());
    return code;
}

// Codes without a text of their own come out as their number, so the user still has something to
// look up.
std::string Describe(LONG r) {
    switch (r) {
    case ERROR_FILE_NOT_FOUND:
        return "not found";
    case ERROR_KEY_DELETED:
        return "the key was deleted";
    case ERROR_CANTOPEN:
        return "the registry store cannot be opened";
    case ERROR_REGISTRY_CORRUPT:
        return "the registry store is damaged";
    case ERROR_BUSY:
        return "the registry store is busy: another program kept it locked for writing; try again";
    default:
        return "error " + std::to_string(r);
    }
}

// Puts the object before the cause, as in "key HKCU\X: not found".
int Failed(LONG r, const std::string& what) {
    return Fail(r == ERROR_FILE_NOT_FOUND || r == ERROR_KEY_DELETED ? kMissing : 1,
                what + ": " + Describe(r));
}

// Opens KEY; 0 on success, else the exit code after its message.
int OpenKey(const std::string& text, HKEY* key) {
    // The caller must close the key after a 0. After any other code there is nothing to close, and
    // the message has already been printed.
    HKEY root;
    std::u16string sub;
    if (!RegistryText::ParseKey(text, &root, &sub))
        return Fail(kUsage, "'" + text + "' is not a key (it starts with HKLM, HKCU, HKCR or HKU)");
    LONG r = RegOpenKeyEx(root, sub.c_str(), 0, KEY_READ, key);
    return r == ERROR_SUCCESS ? 0 : Failed(r, "key " + text);
}

// Asks twice: the first query has no buffer and returns only the size, the second fetches the
// bytes. The error stays in r so that the caller can word its own message.
bool ReadValue(HKEY key, const std::u16string& name, DWORD* type, std::vector<BYTE>* data, LONG* r) {
    DWORD size = 0;
    *r = RegQueryValueEx(key, name.c_str(), nullptr, type, nullptr, &size);
    if (*r != ERROR_SUCCESS)
        return false;
    data->resize(size);
    *r = RegQueryValueEx(key, name.c_str(), nullptr, type, data->data(), &size);
    // The second query sets size to what it really delivered, so a value that shrank between the
    // two calls carries no stale tail.
    data->resize(size);
    return *r == ERROR_SUCCESS;
}

// The trailing backslash marks a key, as it does for the subkeys in List, and tells keys from
// values in the output.
int ListRoots() {
    for (const char* root : {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_USERS"})
        std::printf("%s\\\n", root);
    return 0;
}

// Prints the subkeys first, then the values, going one level deep only.
int List(const std::string& keyText) {
    HKEY key;
    if (int code = OpenKey(keyText, &key))
        return code;
    DWORD maxSub = 0, maxName = 0;
    RegQueryInfoKey(key, nullptr, nullptr, nullptr, nullptr, &maxSub, nullptr, nullptr, &maxName, nullptr,
                    nullptr, nullptr);
    // The reported maximum lengths leave out the terminator, hence the added one. A single buffer
    // serves both loops, so it takes the larger length: 12 and 20 give 21 units.
    std::vector<WCHAR> name(std::max(maxSub, maxName) + 1);
    for (DWORD i = 0;; ++i) {
        // The call overwrites cch with the length of the name it found, so the full capacity has
        // to be set again in each round.
        DWORD cch = static_cast<DWORD>(name.size());
        if (RegEnumKeyEx(key, i, name.data(), &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        std::printf("%s\\\n", velmora::Utf16ToUtf8(name.data()).c_str());
    }
    for (DWORD i = 0;; ++i) {
        DWORD cch = static_cast<DWORD>(name.size()), type = 0, size = 0;
        // Only the name matters here; ReadValue then fetches type and data by that name.
        if (RegEnumValue(key, i, name.data(), &cch, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
            break;
        std::vector<BYTE> data;
        LONG r;
        // A value that cannot be read, for instance because it was deleted after being enumerated,
        // is left out and the listing goes on.
        if (ReadValue(key, name.data(), &type, &data, &r))
            std::printf("%s\n", RegistryText::FormatValue(name.data(), type, data).c_str());
    }
    RegCloseKey(key);
    return 0;
}

// The value's name as stored: names match case-insensitively, and the listing shows the stored case.
std::u16string StoredName(HKEY key, const std::u16string& asked) {
    WCHAR name[16384];
    for (DWORD i = 0;; ++i) {
        DWORD cch = 16384;
        // When the enumeration ends without a match, the name is returned as the user typed it, so
        // the caller can still print it.
        if (RegEnumValue(key, i, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            return asked;
        if (_wcsicmp(name, asked.c_str()) == 0)
            return name;
    }
}

// An empty NAME reads the key's default value, which is shown as "(default)".
int Get(const std::string& keyText, const std::string& nameText) {
    HKEY key;
    if (int code = OpenKey(keyText, &key))
        return code;
    std::u16string name = velmora::Utf8ToUtf16(nameText);
    DWORD type = 0;
    std::vector<BYTE> data;
    LONG r;
    bool ok = ReadValue(key, name, &type, &data, &r);
    // The lookup by name does not report the stored spelling, so the name is searched for again by
    // enumeration. This needs the key, so it comes before the close.
    if (ok)
        name = StoredName(key, name);
    // Closed before the result is examined, so both outcomes release the key; r still holds the
    // error of the read.
    RegCloseKey(key);
    if (!ok)
        return Failed(r, "value " + nameText + " of " + keyText);
    std::printf("%s\n", RegistryText::FormatValue(name, type, data).c_str());
    return 0;
}

// The key, type and value texts are all checked before the registry is touched, so a mistyped type
// or number does not leave a new empty key behind.
int Set(const std::string& keyText, const std::string& nameText, const std::string& typeText,
        const std::string& valueText) {
    HKEY root, key;
    std::u16string sub;
    DWORD type;
    std::vector<BYTE> data;
    std::string error;
    if (!RegistryText::ParseKey(keyText, &root, &sub))
        return Fail(kUsage, "'" + keyText + "' is not a key (it starts with HKLM, HKCU, HKCR or HKU)");
    if (!RegistryText::ParseType(typeText, &type))
        return Fail(kUsage, "unknown type '" + typeText + "' (dword, sz, expand_sz, multi_sz, binary, none)");
    if (!RegistryText::ParseData(type, valueText, &data, &error))
        return Fail(kUsage, error);
    // Opens the key, or creates it when it does not exist, so set needs no separate command for
    // making keys.
    LONG r = RegCreateKeyEx(root, sub.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (r != ERROR_SUCCESS)
        return Failed(r, "key " + keyText);
    // The size is in bytes and includes the terminators that ParseData added to strings.
    r = RegSetValueEx(key, velmora::Utf8ToUtf16(nameText).c_str(), 0, type, data.data(),
                      static_cast<DWORD>(data.size()));
    RegCloseKey(key);
    return r == ERROR_SUCCESS ? 0 : Failed(r, "value " + nameText + " of " + keyText);
}

int DeleteValue(const std::string& keyText, const std::string& nameText) {
    HKEY key;
    if (int code = OpenKey(keyText, &key))
        return code;
    // The result is kept across the close, which has to happen whether or not the value was there.
    LONG r = RegDeleteValue(key, velmora::Utf8ToUtf16(nameText).c_str());
    RegCloseKey(key);
    return r == ERROR_SUCCESS ? 0 : Failed(r, "value " + nameText + " of " + keyText);
}

int DeleteKey(const std::string& keyText) {
    HKEY root;
    std::u16string sub;
    if (!RegistryText::ParseKey(keyText, &root, &sub))
        return Fail(kUsage, "'" + keyText + "' is not a key (it starts with HKLM, HKCU, HKCR or HKU)");
    // Trailing separators would hide a bare root: "HKCU\" and "HKCU/" both shrink to an empty
    // subkey and are refused below. ParseKey has already turned slashes into backslashes.
    while (!sub.empty() && sub.back() == u'\\')
        sub.pop_back();
    if (sub.empty())
        return Fail(kUsage, "a root key cannot be deleted");
    LONG r = RegDeleteKey(root, sub.c_str());
    return r == ERROR_SUCCESS ? 0 : Failed(r, "key " + keyText);
}

// Each field is padded with zeros to a fixed width, so printed times line up and sort as text.
std::string TimeText(const SYSTEMTIME& st) {
    char text[64];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", st.wYear, st.wMonth, st.wDay, st.wHour,
                  st.wMinute, st.wSecond);
    return text;
}

// The program's clock of the root: its local time and UTC, its zone and the bias in force.
int Time() {
    SYSTEMTIME local, utc;
    GetLocalTime(&local);
    GetSystemTime(&utc);
    TIME_ZONE_INFORMATION tz{};
    DWORD id = GetTimeZoneInformation(&tz);
    // Biases are minutes to add to local time to get UTC. With a Bias of -60 and a DaylightBias of
    // -60, summer time gives -120, two hours ahead of UTC. Outside daylight time, StandardBias is
    // added instead.
    LONG bias = tz.Bias + (id == TIME_ZONE_ID_DAYLIGHT ? tz.DaylightBias : tz.StandardBias);
    // The zone is printed under its standard name even while daylight time is in force; the last
    // line tells which one applies.
    std::printf("local %s\nutc %s\nzone %s\nbias %ld\ndaylight %s\n", TimeText(local).c_str(),
                TimeText(utc).c_str(), velmora::Utf16ToUtf8(tz.StandardName).c_str(), static_cast<long>(bias),
                id == TIME_ZONE_ID_DAYLIGHT ? "yes" : "no");
    return 0;
}

// A command matches only with its exact number of arguments, which also tells deleting a key from
// deleting a value. Whatever does not match ends at the usage text. The list must not be empty,
// which main ensures.
int Run(const std::vector<std::string>& a) {
    const std::string& command = a[0];
    size_t n = a.size();
    if (command == "list" && n == 1)
        return ListRoots();
    if (command == "list" && n == 2)
        return List(a[1]);
    if (command == "get" && n == 3)
        return Get(a[1], a[2]);
    if (command == "set" && n == 5)
        return Set(a[1], a[2], a[3], a[4]);
    if (command == "delete" && n == 2)
        return DeleteKey(a[1]);
    if (command == "delete" && n == 3)
        return DeleteValue(a[1], a[2]);
    if (command == "time" && n == 1)
        return Time();
    if (command == "defaults" && n == 1) {
        LONG r = velmora::Registry::LayDefaults();
        return r == ERROR_SUCCESS ? 0 : Failed(r, "the defaults");
    }
    return Usage();
}

} // namespace

// Both ROOT and a command are required, so at least one word is left for Run.
int main(int argc, char** argv) {
    if (argc < 3)
        return Usage();
    struct stat st;
    // The root has to be an existing directory; a mistyped path is reported here before a command
    // can run.
    if (stat(argv[1], &st) != 0 || !S_ISDIR(st.st_mode))
        return Fail(kUsage, std::string("no data root at ") + argv[1]);
    // Set before Run, so that the command works on the chosen root.
    velmora::Config().root = argv[1];
    // Drops the program name and ROOT: "velmora-reg R get K N" leaves three words, with the
    // command first.
    int code = Run(std::vector<std::string>(argv + 2, argv + argc));
    // Comes after the command, when the functions above have closed the keys they opened, and does
    // not change the exit code.
    velmora::Registry::Reopen();
    return code;
}
