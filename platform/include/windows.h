// The unit's platform API as the shell sees it: one include for all of it.
#pragma once

#include "windebug.h"
#include "winhandle.h"
#include "winstring.h"
#include "wintypes.h"
#if __has_include("winbase.h")
#include "winbase.h"
#endif
#if __has_include("winuser.h")
#include "winuser.h"
#endif
#if __has_include("winfile.h")
#include "winfile.h"
#endif
#if __has_include("winreg.h")
#include "winreg.h"
#endif
#if __has_include("wincomm.h")
#include "wincomm.h"
#endif
#if __has_include("winlib.h")
#include "winlib.h"
#endif
#if __has_include("wingdi.h")
#include "wingdi.h"
#endif
#if __has_include("mmsystem.h")
#include "mmsystem.h"
#endif
#if __has_include("winegl.h")
#include "winegl.h"
#endif
#if __has_include("shellapi.h")
#include "shellapi.h"
#endif
#if __has_include("msgqueue.h")
#include "msgqueue.h"
#endif
