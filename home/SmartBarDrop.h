// The drop-down handle. Its pictures and behaviour come with the shell chrome.
#pragma once

#include "SmartBar.h"

class CSmartBarDrop : public CSmartBar {};
