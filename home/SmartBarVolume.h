// The volume indicator. Its pictures and behaviour come with the shell chrome.
#pragma once

#include "SmartBar.h"

class CSmartBarVolume : public CSmartBar {};
