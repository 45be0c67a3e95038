// System metrics: the screen is the one the platform was started with.
#include "velmora/PlatformConfig.h"
#include "winuser.h"

int GetSystemMetrics(int nIndex) {
    switch (nIndex) {
    case SM_CXSCREEN:
        return velmora::Config().screenWidth;
    case SM_CYSCREEN:
        return velmora::Config().screenHeight;
    default:
        return 0;
    }
}
