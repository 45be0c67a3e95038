// velmora-iap's browse calls: "BrowserStart", "BrowserSelect N [M]", "BrowserBack", "BrowserGoRoot",
// "BrowserGetRecords FIRST COUNT", "BrowserIsLeaf", "BrowserIsTrack", "BrowserGetHierarchy".
#pragma once

#include <string>
#include <vector>

#include "projection/iap/CIapClient.h"

class IapToolBrowseCalls {
public:
    // False when the words are no browse call; otherwise the call is made, with what it answered (or
    // the usage) in message and ok telling whether the words were well formed.
    static bool Run(CIapClient& client, const std::vector<std::string>& words, std::string* message,
                    bool* ok);
};
