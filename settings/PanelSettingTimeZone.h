// The time-zone page (14): a list of the zones of the registry's Time Zones tree, the zone in force
// selected on entry. Applying a zone keeps the local time a new zone gives the clock's UTC and makes
// the zone the system's.
#pragma once

#include "SettingsListPage.h"

class CPanelSettingTimeZone : public CSettingsListPage {
public:
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
#pragma GCC diagnostic pop
    void OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void HandleControlMSG(int idControl, int wMsg, int wPara, LPARAM lpPara) override;

    int GetSelectedIndex() const {
        return m_iSelected;
    }
    const TIME_ZONE_INFORMATION& GetZoneInForce() const {
        return m_tzInForce;
    }

private:
    void Apply();
    void ApplyAndReturn();
    // Sets the clock to the local time the zone gives the current UTC.
    static void SetLocalTimeOfZone(const TIME_ZONE_INFORMATION& zone);
    void ReArmGpsTimeSync();

    TIME_ZONE_INFORMATION m_tzInForce{};
    TIME_ZONE_INFORMATION m_tzToApply{};
    int m_iSelected = -1;
};
