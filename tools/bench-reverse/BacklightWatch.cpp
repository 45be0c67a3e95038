/*
 * Turns the text the simulated backlight driver publishes into numbers and matches its log against
 * a sequence of conditions. Each look reads the whole publication afresh, so no state is kept here
 * between calls. A caller clears the log, causes a change and then waits for the levels it
 * expects.
 */
#include "BacklightWatch.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "ShellLog.h"
#include "sim/drivers/BacklightDriver.h"

namespace {

// "level N" (the state) or "MS level N" (a log line); -1 when it is neither.
long LevelIn(const std::string& text) {
    size_t at = text.find("level ");
    if (at == std::string::npos)
        return -1;
    char* end = nullptr;
    long level = std::strtol(text.c_str() + at + 6, &end, 10);
    // Digits must follow "level " and end the text or its line; "level 30%" gives -1.
    return end != text.c_str() + at + 6 && (*end == '\n' || *end == 0) ? level : -1;
}

} // namespace

long BacklightWatch::Level() {
    velmora::SharedPublication::Contents contents;
    std::string error;
    return velmora::sim::BacklightDriver::ReadShared(&contents, &error) ? LevelIn(contents.state) : -1;
}

void BacklightWatch::Clear() {
    std::string error;
    velmora::sim::BacklightDriver::ClearSharedLog(&error);
}

std::vector<long> BacklightWatch::Levels() {
    velmora::SharedPublication::Contents contents;
    std::string error;
    std::vector<long> levels;
    if (velmora::sim::BacklightDriver::ReadShared(&contents, &error)) {
        for (const std::string& line : contents.log)
            levels.push_back(LevelIn(line));
    }
    return levels;
}

double BacklightWatch::WaitFor(const std::vector<Step>& steps, int timeoutMs) {
    const double until = ShellLog::NowMs() + timeoutMs;
    for (;;) {
        std::vector<long> levels = Levels();
        double at = ShellLog::NowMs();
        size_t step = 0;
        for (size_t i = 0; i < levels.size() && step < steps.size(); ++i) {
            // With the steps "0" and "30 or more", the levels 80, 0, 10, 40 match at 0 and 40.
            if (steps[step](levels[i]))
                ++step;
        }
        if (step == steps.size())
            return at;
        // Tested after a look, so even a timeout of 0 looks once.
        if (at > until)
            return -1;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}
