#include "velmora/StreamDriver.h"

#include <map>
#include <mutex>

#include "KernelObject.h"
#include "velmora/CaseFold.h"
#include "winstring.h"

namespace velmora {
namespace {

std::mutex g_lock;

std::u16string Key(const std::u16string& name) {
    return CaseFold::Fold(name);
}

std::map<std::u16string, std::shared_ptr<StreamDriver>>& Drivers() {
    static std::map<std::u16string, std::shared_ptr<StreamDriver>> d;
    return d;
}

std::map<std::u16string, DeviceManager::FamilyOpener>& Families() {
    static std::map<std::u16string, DeviceManager::FamilyOpener> f;
    return f;
}

// One CreateFile on a stream driver: the handle's operations go to the driver's entry points.
class StreamDriverHandle : public KernelObject {
public:
    StreamDriverHandle(std::shared_ptr<StreamDriver> driver, DWORD context)
        : m_driver(std::move(driver)), m_context(context) {}

    BOOL Read(void* buffer, DWORD size, DWORD* read) override {
        DWORD n = m_driver->Read(m_context, buffer, size);
        if (n == static_cast<DWORD>(-1)) {
            *read = 0;
            return FALSE;
        }
        *read = n;
        return TRUE;
    }
    BOOL Write(const void* buffer, DWORD size, DWORD* written) override {
        DWORD n = m_driver->Write(m_context, buffer, size);
        if (n == static_cast<DWORD>(-1)) {
            *written = 0;
            return FALSE;
        }
        *written = n;
        return TRUE;
    }
    DWORD Seek(LONG distance, LONG* high, DWORD method) override {
        if (high)
            *high = 0;
        return m_driver->Seek(m_context, distance, method);
    }
    BOOL IoControl(DWORD code, void* in, DWORD inSize, void* out, DWORD outSize, DWORD* returned) override {
        return m_driver->IoControl(m_context, code, in, inSize, out, outSize, returned);
    }
    void OnClose() override { m_driver->Close(m_context); }

private:
    std::shared_ptr<StreamDriver> m_driver;
    DWORD m_context;
};

} // namespace

bool DeviceManager::Register(const std::u16string& name, std::shared_ptr<StreamDriver> driver) {
    std::lock_guard<std::mutex> g(g_lock);
    return Drivers().emplace(Key(name), std::move(driver)).second;
}

void DeviceManager::Unregister(const std::u16string& name) {
    std::lock_guard<std::mutex> g(g_lock);
    Drivers().erase(Key(name));
}

bool DeviceManager::IsRegistered(const std::u16string& name) {
    std::lock_guard<std::mutex> g(g_lock);
    return Drivers().count(Key(name)) != 0;
}

void DeviceManager::RegisterFamily(const std::u16string& prefix, FamilyOpener opener) {
    std::lock_guard<std::mutex> g(g_lock);
    Families()[Key(prefix)] = opener;
}

bool DeviceManager::IsDeviceName(const WCHAR* name) {
    if (!name)
        return false;
    // A letter, then letters or digits ("GPD1:", "I2C1:").
    for (int i = 0; i < 3; ++i) {
        WCHAR c = towupper(name[i]);
        const bool letter = c >= u'A' && c <= u'Z';
        const bool digit = c >= u'0' && c <= u'9';
        if (!letter && !(i > 0 && digit))
            return false;
    }
    return name[3] >= u'0' && name[3] <= u'9' && name[4] == u':' && name[5] == 0;
}

std::shared_ptr<KernelObject> DeviceManager::Open(const WCHAR* name, DWORD access, DWORD shareMode) {
    if (!IsDeviceName(name)) {
        SetLastError(ERROR_INVALID_NAME);
        return nullptr;
    }
    std::u16string key = Key(name);
    std::shared_ptr<StreamDriver> driver;
    FamilyOpener family = nullptr;
    {
        std::lock_guard<std::mutex> g(g_lock);
        auto it = Drivers().find(key);
        if (it != Drivers().end())
            driver = it->second;
        auto f = Families().find(key.substr(0, 3));
        if (f != Families().end())
            family = f->second;
    }
    if (driver) {
        DWORD context = driver->Open(access, shareMode);
        if (!context) {
            if (GetLastError() == ERROR_SUCCESS)
                SetLastError(ERROR_ACCESS_DENIED);
            return nullptr;
        }
        return std::make_shared<StreamDriverHandle>(driver, context);
    }
    if (family)
        return family(key[3] - u'0', access);
    SetLastError(ERROR_DEV_NOT_EXIST);
    return nullptr;
}

} // namespace velmora
