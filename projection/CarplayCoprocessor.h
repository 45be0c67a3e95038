// The authentication coprocessor as the CarPlay library reaches it: "I2C1:" opened while any user holds
// it, one transaction record a transfer, ten tries 10 ms apart.
#pragma once

#include "windows.h"

constexpr int kI2COpenFailed = -6755;
constexpr int kI2CNotOpen = -6705;
constexpr int kI2CWriteFailed = -6747;
constexpr int kI2CReadFailed = -6746;

extern "C" {
int IAP_I2C_Open();
int IAP_I2C_Close();
int IAP_I2C_Write(int reg, BYTE* pBuffer, int length);
int IAP_I2C_Read(int reg, BYTE* pBuffer, int length);
}

// Whether the process holds "I2C1:" open now.
BOOL IsCarplayI2COpen();
