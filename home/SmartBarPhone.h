// The in-call strip. Its pictures and behaviour come with the shell chrome.
#pragma once

#include "SmartBar.h"

class CSmartBarPhone : public CSmartBar {};
