/*
 * Keeps the table of stream drivers by device name and opens handles on them. Open looks for a
 * registered driver first, then for a family opener chosen by the three-character prefix. Registry
 * devices take a longer path: ActivateRegistryDevice loads the library, binds its entry points,
 * runs Init and only then registers the name, and DeactivateRegistryDevice undoes this.
 * g_activationLock is taken before g_lock where both are needed, and that order must hold to avoid
 * a deadlock.
 */
#include "velmora/StreamDriver.h"

#include <map>
#include <mutex>

#include "KernelObject.h"
#include "LibraryStreamDriver.h"
#include "RegistryDevice.h"
#include "velmora/CaseFold.h"
#include "winlib.h"
#include "winstring.h"

namespace velmora {
namespace {

// Guards the driver and family tables. It is held only for lookups and changes, not while a
// driver's entry points run.
std::mutex g_lock;

// Tables are keyed by the folded name, so names differing only in case meet the same entry. Each
// lookup and insertion has to go through here.
std::u16string Key(const std::u16string& name) {
    return CaseFold::Fold(name);
}

// Kept for the life of the process: a driver activated from the registry frees its library when it
// goes, which the library table, gone first at exit, could no longer do.
std::map<std::u16string, std::shared_ptr<StreamDriver>>& Drivers() {
    static auto* d = new std::map<std::u16string, std::shared_ptr<StreamDriver>>;
    return *d;
}

std::map<std::u16string, DeviceManager::FamilyOpener>& Families() {
    static std::map<std::u16string, DeviceManager::FamilyOpener> f;
    return f;
}

// A device activated from the registry: its driver (which holds its library) and its active key.
struct ActiveDevice {
    std::shared_ptr<LibraryStreamDriver> driver;
    RegistryDevice registry;
};

// Activations and deactivations run one at a time, Init and Deinit outside the lock of the names.
std::mutex g_activationLock;

// Guarded by g_activationLock, not by g_lock.
std::map<std::u16string, ActiveDevice>& ActiveDevices() {
    static auto* d = new std::map<std::u16string, ActiveDevice>; // as Drivers()
    return *d;
}

// One CreateFile on a stream driver: the handle's operations go to the driver's entry points.
class StreamDriverHandle : public KernelObject {
public:
    StreamDriverHandle(std::shared_ptr<StreamDriver> driver, DWORD context)
        : m_driver(std::move(driver)), m_context(context) {}

    BOOL Read(void* buffer, DWORD size, DWORD* read) override {
        DWORD n = m_driver->Read(m_context, buffer, size);
        // The driver reports failure as -1 in an unsigned count, that is 0xFFFFFFFF. It becomes
        // FALSE with a count of 0, while a real count of 0 stays a success.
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
        // The driver's Seek takes only the 32-bit distance, so the high part is reported as 0.
        if (high)
            *high = 0;
        return m_driver->Seek(m_context, distance, method);
    }
    BOOL IoControl(DWORD code, void* in, DWORD inSize, void* out, DWORD outSize, DWORD* returned) override {
        return m_driver->IoControl(m_context, code, in, inSize, out, outSize, returned);
    }
    void OnClose() override { m_driver->Close(m_context); }

private:
    // Shared ownership keeps the driver alive for this handle even after its name is unregistered.
    std::shared_ptr<StreamDriver> m_driver;
    DWORD m_context;
};

} // namespace

bool DeviceManager::Register(const std::u16string& name, std::shared_ptr<StreamDriver> driver) {
    std::lock_guard<std::mutex> g(g_lock);
    // emplace does not replace: a name already taken keeps its driver and the answer is false.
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
    // Unlike Register, a second opener for the same prefix replaces the first.
    Families()[Key(prefix)] = opener;
}

bool DeviceManager::IsDeviceName(const WCHAR* name) {
    if (!name)
        return false;
    // A letter, then letters or digits ("GPD1:", "I2C1:").
    for (int i = 0; i < 3; ++i) {
        // The loop returns at the first character that does not fit, and the terminator is one of
        // those, so a short name is not read past its end. For "A" it stops at i = 1.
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
        // Both lookups are copied out under the lock, which is released before the driver or
        // opener is called. The shared pointer keeps the driver valid if another thread
        // unregisters it meanwhile.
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
        // A context of 0 means the driver refused. An error code the driver has set is kept;
        // access denied is filled in only where there is none.
        if (!context) {
            if (GetLastError() == ERROR_SUCCESS)
                SetLastError(ERROR_ACCESS_DENIED);
            return nullptr;
        }
        return std::make_shared<StreamDriverHandle>(driver, context);
    }
    // The digit becomes the index: "GPD1:" looks up the family "GPD" and passes 1.
    if (family)
        return family(key[3] - u'0', access);
    SetLastError(ERROR_DEV_NOT_EXIST);
    return nullptr;
}

bool DeviceManager::ActivateRegistryDevice(const std::u16string& key, std::u16string* name) {
    std::lock_guard<std::mutex> activation(g_activationLock);
    ActiveDevice device;
    if (!device.registry.Read(key))
        return false;
    const std::u16string deviceName = device.registry.Name();
    // Checked early to spare loading the library for a taken name. Register below still decides,
    // since a plain Register call does not take the activation lock.
    if (IsRegistered(deviceName)) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return false;
    }
    HMODULE module = LoadLibrary(device.registry.dll.c_str());
    if (!module)
        return false;
    device.driver = LibraryStreamDriver::Bind(module, device.registry.prefix);
    if (!device.driver) {
        // Saved because FreeLibrary may overwrite the error that Bind left.
        const DWORD error = GetLastError();
        FreeLibrary(module);
        SetLastError(error);
        return false;
    }
    if (!device.registry.CreateActiveKey())
        return false;                  // the driver frees its library
    DWORD error = ERROR_DEV_NOT_EXIST; // Init refused the device
    // Init runs before the name is registered, so no one can open the device by this name until it
    // is ready. The active key exists by then, because Init receives it.
    if (device.driver->Init(device.registry.activeKey)) {
        if (Register(deviceName, device.driver)) {
            if (name)
                *name = deviceName;
            ActiveDevices().emplace(Key(deviceName), std::move(device));
            return true;
        }
        device.driver->Deinit(); // the name was taken meanwhile
        error = ERROR_ALREADY_EXISTS;
    }
    // Reached when Init refuses or the name was taken; both must remove the key made above.
    device.registry.DeleteActiveKey();
    SetLastError(error);
    return false;
}

bool DeviceManager::DeactivateRegistryDevice(const std::u16string& name) {
    std::lock_guard<std::mutex> activation(g_activationLock);
    auto it = ActiveDevices().find(Key(name));
    if (it == ActiveDevices().end()) {
        SetLastError(ERROR_DEV_NOT_EXIST);
        return false;
    }
    // Moved out before the erase, which would otherwise destroy the driver reference and the key
    // still needed below.
    ActiveDevice device = std::move(it->second);
    ActiveDevices().erase(it);
    // The name goes first, so no new handle can be opened while Deinit runs.
    Unregister(name);
    device.driver->Deinit();
    device.registry.DeleteActiveKey();
    return true; // the library goes with the driver's last handle
}

// Answers only for devices activated from the registry; a driver added through Register alone
// gives false and leaves codes untouched.
bool DeviceManager::RegistryDeviceControls(const std::u16string& name, std::vector<DWORD>* codes) {
    std::lock_guard<std::mutex> activation(g_activationLock);
    auto it = ActiveDevices().find(Key(name));
    if (it == ActiveDevices().end())
        return false;
    *codes = it->second.driver->ControlsGot();
    return true;
}

} // namespace velmora
