/*
 * Keeps a live settings record beside a copy of what was last stored, and writes to the registry
 * just the fields in which the two differ. Load walks the field table and then replaces two zero
 * values; the constructor copies the result, so nothing is pending at the start. Save brings the
 * copy up to date field by field.
 */
#include "AppConfig.h"

#include "AppConfigFieldIo.h"
#include "AppConfigReport.h"
#include "AppConfigWriter.h"
#include "RegistryKey.h"

namespace {

constexpr const WCHAR* kSettingsKey = u"Software\\QUILLONUI\\";

} // namespace

CAppConfig::CAppConfig() {
    // This member has no row in the field table, so Load does not touch it.
    m_data.idPreSRC = 0;
    Load();
    m_savedData = m_data;
}

CAppConfig::~CAppConfig() = default;

BOOL CAppConfig::Load() {
    CRegistryKey key;
    key.Open(HKEY_CURRENT_USER, kSettingsKey, KEY_READ);
    for (const AppConfigField& field : AppConfigFields())
        LoadField(key, field, m_data);
    if (m_data.idMediaCategory == 0)
        m_data.idMediaCategory = 1;
    // Must follow the loop, since it needs the loaded day value; a stored 0 is replaced just like
    // an absent one.
    if (m_data.iLCDGammaNightCurrent == 0)
        m_data.iLCDGammaNightCurrent = m_data.iLCDGammaCurrent;
    LogLoadedSettings(m_data);
    return TRUE;
}

BOOL CAppConfig::SaveConfig() {
    m_deferredSave.Cancel();
    return Save();
}

BOOL CAppConfig::Save() {
    CAppConfigWriter writer;
    LONG opened = writer.Open(HKEY_CURRENT_USER, kSettingsKey);
    // The loop still runs: writes through the unopened key fail, so changed fields stay pending.
    if (opened != ERROR_SUCCESS)
        NKDbgPrintfW(u"ERR:[%s]: settings key not opened, err=%d\r\n", u"CAppConfig::Save", opened);
    BOOL allWritten = TRUE;
    for (const AppConfigField& field : AppConfigFields()) {
        if (!field.saved || !FieldDiffers(field, m_savedData, m_data))
            continue;
        BOOL written = WriteField(writer, field, m_data);
        LogSavedField(field, m_data);
        // A value that did not reach the registry stays different from the saved copy, so it is retried.
        if (written)
            CopyField(field, m_data, m_savedData);
        else
            allWritten = FALSE;
    }
    return allWritten;
}

BOOL IsStringChanged(const CWideString& saved, const CWideString& current) {
    const WCHAR* a = saved.GetBuffer();
    const WCHAR* b = current.GetBuffer();
    if (!a || !b)
        return (a == nullptr) != (b == nullptr);
    return wcscmp(a, b) != 0;
}
