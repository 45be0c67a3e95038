// A stream driver in a library, reached through its exported PREFIX_ entry points, as the device manager
// activates it from a registry key. It keeps the codes of the controls it was given, for readouts.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "velmora/StreamDriver.h"

namespace velmora {

class LibraryStreamDriver : public StreamDriver {
public:
    using InitFn = DWORD (*)(LPCWSTR activeKey, LPCVOID busContext);
    using DeinitFn = BOOL (*)(DWORD deviceContext);
    using OpenFn = DWORD (*)(DWORD deviceContext, DWORD access, DWORD shareMode);
    using CloseFn = BOOL (*)(DWORD openContext);
    using ReadFn = DWORD (*)(DWORD openContext, LPVOID buffer, DWORD size);
    using WriteFn = DWORD (*)(DWORD openContext, LPCVOID buffer, DWORD size);
    using SeekFn = DWORD (*)(DWORD openContext, long amount, DWORD type);
    using IoControlFn = BOOL (*)(DWORD openContext, DWORD code, PBYTE in, DWORD inSize, PBYTE out,
                                 DWORD outSize, PDWORD returned);
    using PowerFn = void (*)(DWORD deviceContext);

    // The entry points of prefix in module; null (with the last error) without PREFIX_Init and _Deinit.
    // The driver then owns the module: it is freed when the driver and the last handle on it have gone.
    static std::unique_ptr<LibraryStreamDriver> Bind(HMODULE module, const std::u16string& prefix);
    ~LibraryStreamDriver() override;
    LibraryStreamDriver(const LibraryStreamDriver&) = delete;
    LibraryStreamDriver& operator=(const LibraryStreamDriver&) = delete;

    // PREFIX_Init with the active key's path; false (no device) when it returned 0.
    bool Init(const std::u16string& activeKey);
    void Deinit();
    void PowerUp();
    void PowerDown();

    DWORD Open(DWORD access, DWORD shareMode) override;
    BOOL Close(DWORD openContext) override;
    DWORD Read(DWORD openContext, void* buffer, DWORD size) override;
    DWORD Write(DWORD openContext, const void* buffer, DWORD size) override;
    DWORD Seek(DWORD openContext, LONG amount, DWORD type) override;
    BOOL IoControl(DWORD openContext, DWORD code, void* in, DWORD inSize, void* out, DWORD outSize,
                   DWORD* returned) override;

    std::vector<DWORD> ControlsGot() const;

private:
    LibraryStreamDriver() = default;

    HMODULE m_module = nullptr;
    InitFn m_init = nullptr;
    DeinitFn m_deinit = nullptr;
    OpenFn m_open = nullptr;
    CloseFn m_close = nullptr;
    ReadFn m_read = nullptr;
    WriteFn m_write = nullptr;
    SeekFn m_seek = nullptr;
    IoControlFn m_ioControl = nullptr;
    PowerFn m_powerUp = nullptr;
    PowerFn m_powerDown = nullptr;
    DWORD m_context = 0;
    mutable std::mutex m_lock;
    std::vector<DWORD> m_controls;
};

} // namespace velmora
