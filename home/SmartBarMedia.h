// The media strip. Its pictures and behaviour come with the shell chrome.
#pragma once

#include "SmartBar.h"

class CSmartBarMedia : public CSmartBar {};
