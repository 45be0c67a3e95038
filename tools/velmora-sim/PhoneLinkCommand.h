// velmora-sim ROOT vantrell|weblink|easyconnected ...: drives the phone-link client programs a running
// shell started and reads what they and their drivers got.
#pragma once

#include <ostream>
#include <string>
#include <vector>

class PhoneLinkCommand {
public:
    static bool Handles(const std::vector<std::string>& words);
    static int Run(const std::string& root, const std::vector<std::string>& words, std::ostream& out,
                   std::ostream& err);

private:
    static int Usage(std::ostream& err);
    static int Driver(const std::string& client, std::ostream& out);
    static int ToClient(const std::string& root, const std::vector<std::string>& words, std::ostream& out,
                        std::ostream& err);
};
