// Reading, comparing, writing and copying one stored member of the settings record.
#pragma once

#include "AppConfigField.h"

class CAppConfigWriter;
class CRegistryKey;

// A value of another type or size than the member's reads as missing.
void LoadField(CRegistryKey& key, const AppConfigField& field, AppConfigData& data);
bool FieldDiffers(const AppConfigField& field, AppConfigData& saved, AppConfigData& current);
BOOL WriteField(CAppConfigWriter& writer, const AppConfigField& field, AppConfigData& data);
void CopyField(const AppConfigField& field, AppConfigData& from, AppConfigData& to);

// Floats are stored as REG_DWORD thousandths, signed, rounded to the nearest.
DWORD ToThousandths(float value);
float FromThousandths(DWORD stored);
