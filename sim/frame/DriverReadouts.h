// The velmora-sim commands of the simulated drivers that live in the shell's process: "dsp …", "gpio",
// "wav" and "backlight" read what those drivers publish in the root's shared memory; "dsp id V" and
// "dsp fail N" leave a setup for the DSP port, which also waits for a shell not started yet.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace velmora::sim {

class DriverReadouts {
public:
    static bool Handles(const std::string& command);
    // Exit codes as SimCli's: 0 done, 2 usage or nothing to read.
    static int Run(const std::string& root, const std::vector<std::string>& words, std::ostream& out,
                   std::ostream& err);
    static void Usage(std::ostream& err);

private:
    static int Dsp(const std::vector<std::string>& words, std::vector<std::string>* lines,
                   std::string* error);
    static int DspSetup(const std::vector<std::string>& words, std::string* error);
    static int Log(const std::vector<std::string>& words, std::vector<std::string>* lines,
                   std::string* error);
    static int ClearLog(const std::string& command, std::string* error);
    static bool Number(const std::string& word, long max, long* value);
};

} // namespace velmora::sim
