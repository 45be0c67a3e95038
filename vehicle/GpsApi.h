// The GPS receiver's port: opened by its COM index from the registry and asked with device controls.
#pragma once

#include "windows.h"

#define IOCTL_GPS_GET_POSITION 0x1B2034u
#define IOCTL_GPS_GET_UTC 0x1B204Cu
#define IOCTL_GPS_GET_GROUND_SPEED 0x1B2050u

constexpr DWORD kGpsRecordSize = 28;
constexpr DWORD kGpsValidOffset = 24; // fix-valid (position) or time-valid (time) byte

BOOL StartGpsApi();
BOOL StopGpsApi();
// Each fills a 28-byte record; FALSE with no port open or when the driver refuses.
BOOL GpsGetPosition(BYTE* pRecord);
BOOL GpsGetUTC(BYTE* pRecord);
// -1.0 when it cannot be read.
double GpsGetGroundSpeed();
