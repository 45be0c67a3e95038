// The settings store: the current settings record and the copy last written to the registry.
#pragma once

#include "AppConfigData.h"
#include "DeferredSave.h"

class CAppConfig {
public:
    // Loads the record (missing values where the registry has none); the saved copy starts equal.
    CAppConfig();
    virtual ~CAppConfig();
    CAppConfig(const CAppConfig&) = delete;
    CAppConfig& operator=(const CAppConfig&) = delete;

    // Fills the current record from the registry. Always 1: a missing key gives the missing values.
    BOOL Load();
    // Writes the values that changed since the last save. 0 when any of them could not be written;
    // those stay pending and the next save tries them again.
    BOOL SaveConfig();
    // The changes saved about a second later (two at the latest) from this thread's message loop; asks
    // meanwhile join that one save. For what the user changes, which a power cut must not take back.
    // A SaveConfig meanwhile takes the changes with it.
    void SaveSoon() { m_deferredSave.Ask(); }
    BOOL IsSavePending() const { return m_deferredSave.IsPending(); }

    AppConfigData& GetData() { return m_data; }
    const AppConfigData& GetData() const { return m_data; }

protected:
    BOOL Save();

private:
    AppConfigData m_data;
    AppConfigData m_savedData;
    CDeferredSave m_deferredSave{[this] { SaveConfig(); }};
};

// 1 when exactly one of the two is empty (no buffer), or both hold texts that differ.
BOOL IsStringChanged(const CWideString& saved, const CWideString& current);
