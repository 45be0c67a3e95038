/*
 * Keeps one driver in a function-local static that owns it, and lends out a plain pointer. AspInit
 * loads the tables and firmware paths before it starts the chip, and stores the driver after a
 * successful start. AspChangeWorkMode fails without an instance. The lent pointer dies with the
 * next AspInit or AspDeinit.
 */
#include "AspLib.h"

#include <memory>
#include <mutex>

#include "AspFM1388.h"

namespace {

std::unique_ptr<CAspFM1388>& Instance() {
    static std::unique_ptr<CAspFM1388> instance;
    return instance;
}

} // namespace

CAspFM1388* AspInit(const AspInitConfig* pConfig) {
    if (!pConfig)
        return nullptr;
    NKDbgPrintfW(u"## Asplib Version: v1.1.3 ##\r\n");
    // Comes after the null check, so a null record leaves a running driver alone, while a failed
    // start leaves none.
    Instance().reset();
    auto asp = std::make_unique<CAspFM1388>();
    for (int i = 0; i < CAspFM1388::kDataSlots; ++i)
        if (pConfig->pTables[i] && pConfig->dwTableLengths[i])
            asp->SetData(i, pConfig->pTables[i], pConfig->dwTableLengths[i]);
    for (int i = 0; i < CAspFM1388::kFirmwareCount; ++i)
        if (pConfig->dwFirmwareAddresses[i] && pConfig->pszFirmwarePaths[i])
            asp->SetFirmwareData(i, pConfig->dwFirmwareAddresses[i], pConfig->pszFirmwarePaths[i]);
    if (!asp->Initialize(pConfig->dwPortHigh, pConfig->dwPortLow, static_cast<int>(pConfig->dwResetPin),
                         pConfig->dwI2cAddress, pConfig->dwI2cClock, pConfig->dwSpiClock)) {
        NKDbgPrintfW(u"## AspInit FAILED!! ###\r\n");
        return nullptr;
    }
    NKDbgPrintfW(u"## AspInit succeed,<0x%x>, call threadID=0x%x\r\n",
                 static_cast<unsigned>(reinterpret_cast<uintptr_t>(asp.get())), GetCurrentThreadId());
    Instance() = std::move(asp);
    return Instance().get();
}

BOOL AspChangeWorkMode(int mode) {
    return Instance() ? Instance()->ChangeWorkMode(mode) : FALSE;
}

void AspDeinit() {
    Instance().reset();
}
