// The chip commands of a bring-up: the keys of the configuration file written into the chip's RAM
// store one by one, then the warm reset that restarts the chip with them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

#include "windows.h"

class CBccmdCommands {
public:
    static constexpr DWORD kKeyWaitMs = 750;
    static constexpr DWORD kResetWaitMs = 50;

    // Sends a message and waits for the reply, as the link's BccmdTransact does.
    using TransactFn =
        std::function<DWORD(const uint8_t* message, size_t size, std::vector<uint8_t>* reply, DWORD waitMs)>;

    explicit CBccmdCommands(TransactFn transact) : m_transact(std::move(transact)) {}

    // 0 when every key line was written, ERROR_FILE_NOT_FOUND when the file cannot be opened, else
    // the first failing write's code; the keys before it stay written.
    DWORD ConfigureChip(uint16_t* seq, const WCHAR* path);
    DWORD ParsePsrLines(uint16_t* seq, FILE* file);
    // 0; ERROR_SERVICE_NOT_ACTIVE when the transaction failed (seq kept); ERROR_INVALID_DATA without a
    // valid reply, with a non-zero status, or for a value the message cannot hold (nothing sent).
    DWORD WriteKey(uint16_t* seq, uint16_t key, const std::vector<uint16_t>& words);
    // 0, or ERROR_SERVICE_NOT_ACTIVE; the reply is not examined and seq does not move.
    DWORD WarmReset(const uint16_t* seq);

private:
    TransactFn m_transact;
};
