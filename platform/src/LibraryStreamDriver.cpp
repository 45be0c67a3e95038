/*
 * Forwards stream driver calls to functions looked up by name in a loaded library. Bind resolves
 * them, Init obtains the device context that Open, the power calls and Deinit pass on, and the
 * remaining calls pass the open context their caller supplies. Init and Deinit must exist; each
 * other entry may be missing and then has a fallback result.
 */
#include "LibraryStreamDriver.h"

#include <string>

#include "winlib.h"
#include "winstring.h"

namespace velmora {
namespace {

// Later codes still reach the driver but are not recorded, which bounds the memory used.
constexpr size_t kMaxControlsKept = 4096;

// Prefix "ABC" and name "Open" look up "ABC_Open"; the result is null if the library has no such
// symbol.
template <typename Fn> Fn Entry(HMODULE module, const std::u16string& prefix, const char* name) {
    std::string symbol = Utf16ToUtf8(prefix) + "_" + name;
    return reinterpret_cast<Fn>(GetProcAddress(module, symbol.c_str()));
}

} // namespace

std::unique_ptr<LibraryStreamDriver> LibraryStreamDriver::Bind(HMODULE module, const std::u16string& prefix) {
    std::unique_ptr<LibraryStreamDriver> d(new LibraryStreamDriver);
    d->m_init = Entry<InitFn>(module, prefix, "Init");
    d->m_deinit = Entry<DeinitFn>(module, prefix, "Deinit");
    if (!d->m_init || !d->m_deinit) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    d->m_open = Entry<OpenFn>(module, prefix, "Open");
    d->m_close = Entry<CloseFn>(module, prefix, "Close");
    d->m_read = Entry<ReadFn>(module, prefix, "Read");
    d->m_write = Entry<WriteFn>(module, prefix, "Write");
    d->m_seek = Entry<SeekFn>(module, prefix, "Seek");
    d->m_ioControl = Entry<IoControlFn>(module, prefix, "IOControl");
    d->m_powerUp = Entry<PowerFn>(module, prefix, "PowerUp");
    d->m_powerDown = Entry<PowerFn>(module, prefix, "PowerDown");
    // Set only on success: when Bind fails, the destructor finds null here and the caller still
    // owns the module.
    d->m_module = module;
    // Lookups of missing optional entries have set an error, which would otherwise outlive a
    // successful bind.
    SetLastError(ERROR_SUCCESS);
    return d;
}

LibraryStreamDriver::~LibraryStreamDriver() {
    if (m_module)
        FreeLibrary(m_module);
}

bool LibraryStreamDriver::Init(const std::u16string& activeKey) {
    m_context = m_init(activeKey.c_str(), nullptr);
    return m_context != 0;
}

// The destructor does not call this, so the owner must do so before letting the driver go, and
// only after a successful Init.
void LibraryStreamDriver::Deinit() {
    m_deinit(m_context);
}

void LibraryStreamDriver::PowerUp() {
    if (m_powerUp)
        m_powerUp(m_context);
}

void LibraryStreamDriver::PowerDown() {
    if (m_powerDown)
        m_powerDown(m_context);
}

// A driver without an open entry cannot be opened, as on the unit.
DWORD LibraryStreamDriver::Open(DWORD access, DWORD shareMode) {
    if (!m_open) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return 0;
    }
    return m_open(m_context, access, shareMode);
}

// A missing close entry counts as success, while a missing read, write or seek answers -1.
BOOL LibraryStreamDriver::Close(DWORD openContext) {
    return m_close ? m_close(openContext) : TRUE;
}

DWORD LibraryStreamDriver::Read(DWORD openContext, void* buffer, DWORD size) {
    return m_read ? m_read(openContext, buffer, size) : static_cast<DWORD>(-1);
}

DWORD LibraryStreamDriver::Write(DWORD openContext, const void* buffer, DWORD size) {
    return m_write ? m_write(openContext, buffer, size) : static_cast<DWORD>(-1);
}

DWORD LibraryStreamDriver::Seek(DWORD openContext, LONG amount, DWORD type) {
    return m_seek ? m_seek(openContext, amount, type) : static_cast<DWORD>(-1);
}

BOOL LibraryStreamDriver::IoControl(DWORD openContext, DWORD code, void* in, DWORD inSize, void* out,
                                    DWORD outSize, DWORD* returned) {
    {
        // The lock covers only the record, not the driver call below, so a long control does not
        // hold up ControlsGot.
        std::lock_guard<std::mutex> g(m_lock);
        if (m_controls.size() < kMaxControlsKept)
            m_controls.push_back(code);
    }
    if (!m_ioControl) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    return m_ioControl(openContext, code, static_cast<PBYTE>(in), inSize, static_cast<PBYTE>(out), outSize,
                       returned);
}

// Returns a copy, since other threads may be adding codes.
std::vector<DWORD> LibraryStreamDriver::ControlsGot() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_controls;
}

} // namespace velmora
