// The factory values of the settings record that a factory reset writes; the members it does not
// name keep their values.
#pragma once

#include "base/AppConfigData.h"

void ApplyFactoryRecord(AppConfigData& d);
