/*
 * Reads the configuration file line by line and sends each key as one request, going on only after
 * its reply was accepted. The caller owns the sequence number, which links each request to its
 * reply and carries over from one call to the next.
 */
#include "BccmdCommands.h"

#include <string>

#include "BccmdMessage.h"
#include "PsrFileReader.h"
#include "PsrLine.h"

DWORD CBccmdCommands::ConfigureChip(uint16_t* seq, const WCHAR* path) {
    FILE* file = _wfopen(path, u"r");
    if (!file)
        return ERROR_FILE_NOT_FOUND;
    DWORD result = ParsePsrLines(seq, file);
    fclose(file);
    return result;
}

DWORD CBccmdCommands::ParsePsrLines(uint16_t* seq, FILE* file) {
    CPsrFileReader reader(file);
    std::string line;
    while (reader.NextLine(&line)) {
        PsrKey key;
        // Lines that do not parse as a key are skipped and do not end the run.
        if (!ParsePsrLine(line.data(), line.size(), &key))
            continue;
        if (DWORD result = WriteKey(seq, key.key, key.words))
            return result;
    }
    return ERROR_SUCCESS;
}

DWORD CBccmdCommands::WriteKey(uint16_t* seq, uint16_t key, const std::vector<uint16_t>& words) {
    // A key without words sends nothing, counts as success and leaves seq alone.
    if (words.empty())
        return ERROR_SUCCESS;
    std::vector<uint8_t> message = BuildBccmdKeyWrite(*seq, key, words.data(), words.size());
    if (message.empty())
        return ERROR_INVALID_DATA;
    std::vector<uint8_t> reply;
    if (m_transact(message.data(), message.size(), &reply, kKeyWaitMs) != ERROR_SUCCESS)
        return ERROR_SERVICE_NOT_ACTIVE;
    // Starts as non-zero, so only a status taken from a valid reply can read as success.
    uint16_t status = 0xFFFF;
    bool valid = CheckBccmdReply(reply.data(), reply.size(), *seq, &status);
    // The number is used up once the transaction completes, even if the reply is then rejected.
    ++*seq;
    return valid && status == 0 ? ERROR_SUCCESS : ERROR_INVALID_DATA;
}

DWORD CBccmdCommands::WarmReset(const uint16_t* seq) {
    std::vector<uint8_t> message = BuildBccmdWarmReset(*seq);
    std::vector<uint8_t> reply;
    return m_transact(message.data(), message.size(), &reply, kResetWaitMs) == ERROR_SUCCESS
               ? ERROR_SUCCESS
               : ERROR_SERVICE_NOT_ACTIVE;
}
