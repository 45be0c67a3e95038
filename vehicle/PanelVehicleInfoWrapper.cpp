#include "PanelVehicleInfoWrapper.h"

void CPanelVehicleInfoWrapper::Connect(int nMode) {
    NKDbgPrintfW(u"begin to Connect:%d", nMode);
}
