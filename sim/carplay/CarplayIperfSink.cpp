/*
 * Keeps one process-wide set of iperf callbacks and passes texts to them as wide strings. Keep
 * replaces the set, and Output and Result read it under the same lock; a text whose callback is
 * null is dropped.
 */
#include "CarplayIperfSink.h"

#include <mutex>

namespace velmora::sim::carplay {

namespace {

struct Callbacks {
    std::mutex lock;
    CarPlayWideTextProc output = nullptr;
    void* outputContext = nullptr;
    CarPlayWideTextProc result = nullptr;
    void* resultContext = nullptr;
};

Callbacks& Kept() {
    static Callbacks* callbacks = new Callbacks; // runs may still call while the process ends
    return *callbacks;
}

void Call(CarPlayWideTextProc Callbacks::*proc, void* Callbacks::*context, const std::string& text) {
    std::u16string wide;
    // Each byte outside ASCII becomes one '?', so a two-byte UTF-8 character gives two.
    for (unsigned char c : text)
        wide += c < 0x80 ? static_cast<char16_t>(c) : u'?';
    Callbacks& kept = Kept();
    // The lock is held during the callback, so a callback must not call Keep, Output or Result:
    // the mutex is not recursive.
    std::lock_guard<std::mutex> g(kept.lock);
    if (kept.*proc)
        (kept.*proc)(kept.*context, wide.c_str());
}

} // namespace

void CarplayIperfSink::Keep(const CarPlayInitRecord& record) {
    Callbacks& kept = Kept();
    std::lock_guard<std::mutex> g(kept.lock);
    kept.output = record.pfnIperfOutput;
    kept.outputContext = record.pIperfOutputContext;
    kept.result = record.pfnIperfResult;
    kept.resultContext = record.pIperfResultContext;
}

void CarplayIperfSink::Output(const std::string& text) {
    Call(&Callbacks::output, &Callbacks::outputContext, text);
}

void CarplayIperfSink::Result(const std::string& text) {
    Call(&Callbacks::result, &Callbacks::resultContext, text);
}

} // namespace velmora::sim::carplay
