/*
 * Keeps two process marks per thread, one for sending and one for dispatching; each scope object
 * saves the previous mark and puts it back when destroyed, so scopes can nest.
 */
#include "MessageSender.h"

namespace velmora {

namespace {

thread_local DWORD t_acting = 0;
thread_local DWORD t_dispatched = 0;

} // namespace

MessageSender::Acting::Acting(DWORD pid) : previous_(t_acting) {
    t_acting = pid;
}

MessageSender::Acting::~Acting() {
    t_acting = previous_;
}

MessageSender::Dispatching::Dispatching(DWORD pid) : previous_(t_dispatched) {
    t_dispatched = pid;
}

MessageSender::Dispatching::~Dispatching() {
    t_dispatched = previous_;
}

DWORD MessageSender::ActingFor() {
    return t_acting;
}

DWORD MessageSender::Dispatched() {
    return t_dispatched;
}

} // namespace velmora
