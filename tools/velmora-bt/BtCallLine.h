// One input line of velmora-bt: "BT_PairDevice I0 1" calls the function with those arguments (numbers
// as int, other words as UTF-16 text); "wait ID [MS]" waits for the next event ID (a minute at most
// by default); "sleep MS" pauses.
#pragma once

#include <string>

class BtCallLine {
public:
    // False with a message for an unknown function or bad arguments.
    static bool Run(const std::string& line, std::string* message);
};
