// The top banner. Its pictures and behaviour come with the shell chrome.
#pragma once

#include "SmartBar.h"

class CSmartBarTopBanner : public CSmartBar {};
