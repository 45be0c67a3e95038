// The widget class of each widget id.
#include "PanelWidget.h"
#include "WidgetAndroidAuto.h"
#include "WidgetAUXCore.h"
#include "WidgetBluetooth.h"
#include "WidgetCamera.h"
#include "WidgetCarPlay.h"
#include "WidgetDAB.h"
#include "WidgetDisk.h"
#include "WidgetDTV.h"
#include "WidgetEasyConnected.h"
#include "WidgetEQ.h"
#include "WidgetiPod.h"
#include "WidgetMediaCore.h"
#include "WidgetMHL.h"
#include "WidgetNaviCore.h"
#include "WidgetPhone.h"
#include "WidgetRadio.h"
#include "WidgetSD.h"
#include "WidgetSettingCore.h"
#include "WidgetUSB.h"
#include "WidgetVantrell.h"
#include "WidgetVehicle.h"
#include "WidgetWeblink.h"

// Returns a new widget that is not yet initialized; the caller owns it, and CreateWidget sets it
// up and lists it. Each id from kFirstWidget to kLastWidget has a class. An id added past 81 also
// needs kLastWidget raised, because Render sizes its id array from that range.
CWidget* CPanelWidget::MakeWidget(int id) {
    switch (id) {
    case 60:
        // The panel sends this tile CWidgetMediaCore's control ids for play, pause and source, so
        // id 60 must keep this class or one that answers them.
        return new CWidgetMediaCore;
    case 61:
        return new CWidgetRadio;
    case 62:
        return new CWidgetPhone;
    case 63:
        return new CWidgetNaviCore;
    case 64:
        return new CWidgetVantrell;
    case 65:
        return new CWidgetVehicle;
    case 66:
        return new CWidgetDisk;
    case 67:
        return new CWidgetMHL;
    case 68:
        return new CWidgetSettingCore;
    case 69:
        return new CWidgetDTV;
    case 70:
        return new CWidgetiPod;
    case 71:
        return new CWidgetCarPlay;
    case 72:
        return new CWidgetSD;
    case 73:
        return new CWidgetUSB;
    case 74:
        return new CWidgetBluetooth;
    case 75:
        return new CWidgetEasyConnected;
    case 76:
        return new CWidgetAUXCore;
    case 77:
        return new CWidgetCamera;
    case 78:
        return new CWidgetDAB;
    case 79:
        return new CWidgetEQ;
    case 80:
        return new CWidgetAndroidAuto;
    case 81:
        return new CWidgetWeblink;
    default:
        // CreateWidget takes null as a refusal and returns FALSE.
        return nullptr;
    }
}
