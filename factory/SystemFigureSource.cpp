/*
 * Forwards the system monitor's figure requests to the matching platform calls, through one shared
 * object without state.
 */
#include "SystemFigureSource.h"

namespace {

class CPlatformFigures : public ISystemFigureSource {
public:
    DWORD TickCount() override { return GetTickCount(); }
    DWORD IdleTime() override { return GetIdleTime(); }
    void MemoryStatus(MEMORYSTATUS* pStatus) override { GlobalMemoryStatus(pStatus); }
    BOOL StoreInformation(STORE_INFORMATION* pInfo) override { return GetStoreInformation(pInfo); }
};

} // namespace

ISystemFigureSource& ISystemFigureSource::Platform() {
    // Built on the first call and kept until the program ends.
    static CPlatformFigures figures;
    return figures;
}
