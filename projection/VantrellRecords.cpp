/*
 * Turns a client's request into the shell's reply, and refuses types above 1 before anything in
 * the reply is written.
 */
#include "VantrellRecords.h"

bool BuildVantrellReply(const VantrellRecord& request, VantrellRecord* reply) {
    if (request.type > 1)
        return false;
    reply->type = request.type == 0 ? 2 : 3;
    reply->reserved = 0;
    reply->value = request.value;
    if (request.type == 0)
        for (int i = 0; i < 4; ++i)
            reply->values[i] = request.values[i];
    reply->bytes[0] = request.bytes[0];
    reply->bytes[1] = request.bytes[1];
    return true;
}
