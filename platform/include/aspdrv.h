// The DSP port "ASP1:": its I/O controls and their records, as the DSP drivers and the port agree.
// Pointers in the records are pointer-sized on the host; the sizes are those of the structures.
#pragma once

#include "wintypes.h"

#define IOCTL_ASP_CONFIG_PORT 0x220024
#define IOCTL_ASP_SPI_WRITE 0x220028
#define IOCTL_ASP_SPI_READ 0x22002C
#define IOCTL_ASP_I2C_WRITE 0x220030
#define IOCTL_ASP_I2C_READ 0x220034
#define IOCTL_ASP_CONFIG_SPI 0x220038
#define IOCTL_ASP_CONFIG_I2C 0x22003C

// Seventeen words: the header bytes and their count, the data and its length, a flag word.
struct ASP_SPI_RECORD {
    DWORD dwHeader; // up to 4 bytes, the first in the low byte
    DWORD dwHeaderLength;
    DWORD dwReserved2;
    BYTE* pData;
    DWORD dwReserved4[4];
    DWORD dwDataLength;
    DWORD dwReserved9[2];
    DWORD dwFlags;
    DWORD dwReserved12[5];
};

struct ASP_I2C_RECORD {
    DWORD dwSlaveAddress;
    DWORD dwRegister;
    BYTE* pData;
    DWORD dwDataLength;
};

// Word 0 the clock in Hz, word 1 the word size, the rest the port driver's own settings.
struct ASP_SPI_CONFIG {
    DWORD dwWords[10];
};

// The longest transfer the port takes in one record.
constexpr DWORD ASP_MAX_TRANSFER = 65536;
