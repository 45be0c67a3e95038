// The radio's tuning screen 0x30000: the frequency or the station's name, band, stereo and local
// reception, radio text, the tuning buttons, the favourite button, ten quick favourites a band in a
// fan around the frequency, the region toggle and the tuning scale. It acts on the tuner only through
// radio commands and shows what the tuner's items and the radio controller tell it. It keeps the quick
// favourites and the station names learnt from RDS in their files.
#pragma once

#include <vector>

#include "base/WideString.h"
#include "gui/ButtonGL.h"
#include "gui/ImageGL.h"
#include "gui/PanelGL.h"
#include "radio/RadioScale.h"
#include "radio/RadioStationRecord.h"

class CSmartBarMedia;

class CPanelRadioMain : public CPanelGL {
public:
    enum {
        IDC_HOME = 300,
        IDC_FREQUENCY = 301,
        IDC_NEXT = 309,
        IDC_PREV = 310,
        IDC_STEP_UP = 311,
        IDC_STEP_DOWN = 312,
        IDC_FM = 313,
        IDC_SCAN = 314,
        IDC_AM = 316,
        IDC_UNIT = 321,
        IDC_SETTINGS = 329,
        IDC_REGION = 332,
        IDC_STEREO = 342,
        IDC_FAVORITE = 347,
        IDC_LIST = 348,
        IDC_QUICK_FAV_FIRST = 362,
        IDC_QUICK_FAV_LAST = 371,
        IDC_DAB = 374,
        IDC_TA_CANCEL = 554,
    };
    static constexpr int kQuickFavs = 10;
    static constexpr DWORD kQuickFavCloseMs = 30000;
    static constexpr DWORD kScanListDelayMs = 200; // a scan's end to the station list
    static constexpr int kDebugChannels = 256;

    CPanelRadioMain();
    ~CPanelRadioMain() override;

    BOOL IsReady() override;
    void Render() override;
    BOOL OnTouchDown(const TouchPoint* pt) override;
    BOOL OnTouchUp(const TouchPoint* pt) override;
    BOOL OnTouchMove(const TouchPoint* pt) override;
    BOOL OnMessage(void* pMessage) override;
    BOOL Initialize(int id, CPanelGL* pParentPanel, CTexManagerGL* pTexManager, CTextGL* pText, HWND hWnd,
                    HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) override;
    void OnEnterPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnQuitPanel(int iParam, AnimationId idAnimation, CObjectGL* pZoomTarget) override;
    void OnSystemPowerStatePrepare(int iState) override;
    void OnGestureMsg(WPARAM wParam, LPARAM lParam) override;
    void OnMCUCmd(WPARAM wParam, LPARAM lParam) override;
    void HandleControlMSG(int idControl, int code, int wPara, LPARAM lpPara) override;
    static void OnNotify(int idControl, int wMsg, int wPara, LPARAM lpPara, void* pContext);

    // Called by the radio controller (and through it the RDS engine), on the GUI thread.
    void SetMediaSmartBar(CSmartBarMedia* pBar) { m_pMediaSmartBar = pBar; }
    void SetRadioIsSource(BOOL bSource) { m_bRadioIsSource = bSource; }
    // The traffic announcement's cancel bar: while shown it alone takes the touches, and a release on it
    // ends the announcement.
    void SetTAOverlay(BOOL bShow);
    BOOL IsTAOverlayShown() const { return m_bTAOverlay; }
    // Station name and radio text; null clears them.
    void SetPS(const WCHAR* pText);
    void SetRT(const WCHAR* pText);
    // A programme type 0..31; any other value clears it.
    void SetPTY(int iType);
    void SetStationPI(DWORD dwFreq, DWORD dwPI);
    void SetStationCounter(const WCHAR* pText);
    void SetFavoriteMark(BOOL bFavorite);
    // Slot -1: the first free slot of the band, or the slot holding dwFreq cleared.
    void StoreQuickFav(DWORD dwFreq, int iSlot);
    void RemoveQuickFav(DWORD dwFreq);
    // Releases the seek and step buttons held down, so that none keeps running.
    void StopPlayNextFFStatus(int, int);
    // Timer 138; non-zero when it ran.
    BOOL OnUpdateRadioPlayInfo();
    void SetDebugRadioSignalData(int iIndex, const BYTE* pRecord18);
    void SetDebugAFList(const BYTE* pList27);
    void SetDebugPIData(DWORD dwPI, DWORD dwUserPI);
    void ClearDebugData();

    // The station name list learnt from RDS.
    const WCHAR* GetFreqPS(DWORD dwFreq) const;
    DWORD GetFreqPI(DWORD dwFreq) const;
    void SetFreqPS(DWORD dwFreq, const WCHAR* pName, DWORD dwPI);
    void ShowQuickFav(BOOL bShow, BOOL bAnimated);
    void RefreshQuickFavButtons();

    // The two radio files this panel keeps: read in Initialize, written at power-off when changed.
    BOOL GetQuickFavData();
    BOOL SaveQuickFavData();
    BOOL GetRdsListData();
    BOOL SaveRdsListData();

    // What the screen shows, for the tests.
    const WCHAR* GetFrequencyText() const { return m_btnFrequency.GetCaption(); }
    const WCHAR* GetNameText() const { return m_btnName.GetCaption(); }
    const WCHAR* GetStationCounter() const { return m_btnCounter.GetCaption(); }
    const WCHAR* GetRadioText() const { return m_btnRadioText.GetCaption(); }
    const WCHAR* GetRegionCaption() const { return m_btnRegion.GetCaption(); }
    BOOL IsNameShown() const { return m_bShowName; }
    BOOL IsQuickFavShown() const { return m_bQuickFavShown; }
    BOOL IsScanning() const { return m_bScanning; }
    BOOL IsListDueAfterScan() const { return m_bOpenListAfterScan; }
    BOOL IsDebugDisplay() const { return m_bDebugDisplay; }
    const WCHAR* GetDebugPIText() const { return m_btnDebugPI.GetCaption(); }
    const WCHAR* GetDebugAFText() const { return m_btnDebugAF.GetCaption(); }
    int GetBand() const { return m_iBand; }
    int GetRegion() const { return m_iRegion; }
    DWORD GetCurFreq() const { return m_dwCurFreq; }
    const RadioStationRecord& QuickFav(int iBand, int iSlot) const {
        return iBand ? m_QuickFavAM[iSlot] : m_QuickFavFM[iSlot];
    }
    const std::vector<RadioStationRecord>& RdsList() const { return m_RdsList; }
    const CButtonGL& QuickFavButton(int iSlot) const { return m_btnQuickFav[iSlot]; }
    const CButtonGL& Control(int idControl) const;
    const CRadioScale& Scale() const { return m_scale; }
    int GetStereoState() const { return m_iStereo; }
    BOOL IsLocShown() const { return m_bLoc; }

private:
    // layout
    CTextureGL* Texture(int id) const;
    void BuildButton(CButtonGL& button, int id, int idUp, int idDown, float x, float y);
    void BuildLabel(CButtonGL& label, int id, int w, int h, int size, int secondSize, float x, float y);
    void BuildQuickFavButtons();
    void BuildScale();
    void LayoutTicks(float y, float fade);
    void RenderScale();
    void RenderBar();
    void RenderQuickFav();
    CButtonGL* Button(int idControl);
    // state
    class CAppConfig* Config() const;
    void OperateWidget(int idControl, int idOperation, void* pData);
    void SetRegion(int iRegion);
    void SetBand(BOOL bAM);
    void LabelScale(int iBand);
    void SetScaleFreq(DWORD dwFreq, BOOL bForce);
    void ApplyCurrentScaleFreq();
    void ShowScaleFrequency();
    void ShowFrequency(DWORD dwFreq);
    void FormatFrequency(DWORD dwFreq, WCHAR* pText, size_t cch) const;
    void ShowPSForCurrentFreq(BOOL bShow, BOOL bForce);
    void SetStereo(BYTE value);
    void OnScanState(BYTE value);
    void OnNewFrequency(DWORD dwFreq);
    BOOL RadioIsCurrentSource() const;
    void ScrollRadioText();
    void CountDebugTap(const TouchPoint* pt);
    // quick favourites
    RadioStationRecord* QuickFavSlots(int iBand);
    void ShowQuickFavSlot(int iSlot, const RadioStationRecord& slot);
    void ClearQuickFavSlot(RadioStationRecord& slot, int iSlot, int iBand);
    void FillQuickFavSlot(RadioStationRecord& slot, int iSlot, DWORD dwFreq, int iBand);
    void OnQuickFavPress(int iSlot, int code);
    RadioStationRecord* FindRds(DWORD dwFreq);

    CSmartBarMedia* m_pMediaSmartBar = nullptr;
    int m_iRegion = 0;
    int m_iBand = -1;
    DWORD m_dwCurFreq = 0;
    DWORD m_dwStationPI = 0, m_dwStationPIFreq = 0;
    DWORD m_dwFreqChangeTick = 0;
    BOOL m_bPlayInfoPending = 0;
    BOOL m_bTAOverlay = 0;
    BOOL m_bScanning = 0;
    BOOL m_bScaleStale = 0; // a band change put the other band's frequency on the scale
    BYTE m_byLastTunerState = 0;
    CRadioScale m_scale;
    RadioStationRecord m_QuickFavFM[kQuickFavs];
    RadioStationRecord m_QuickFavAM[kQuickFavs];
    BOOL m_bQuickFavShown = 0;
    DWORD m_dwQuickFavTick = 0;
    BOOL m_bQuickFavDirty = 0;
    BOOL m_bOpenListAfterScan = 0;
    DWORD m_dwScanEndTick = 0;
    std::vector<RadioStationRecord> m_RdsList;
    BOOL m_bRdsListDirty = 0;
    CWideString m_strRadioText;
    DWORD m_dwScrollTick = 0;
    int m_iScrollPos = 0;
    DWORD m_dwScrollInterval = 200;
    BOOL m_bScrolling = 0;
    CWideString m_strPS;
    int m_iLastPTY = -1;
    BOOL m_bShowName = 0;
    BOOL m_bRadioIsSource = 0;
    int m_iDebugTaps = 0;
    BOOL m_bDebugDisplay = 0;
    BYTE m_debugSignal[kDebugChannels][18] = {};
    BYTE m_debugAF[27] = {};
    WORD m_wLastDebugPI = 0;
    int m_iStereo = 0;
    BOOL m_bLoc = 0;
    float m_fSpinnerAngle = 0.0f;
    // controls
    CButtonGL m_btnHome, m_btnNext, m_btnPrev, m_btnStepUp, m_btnStepDown, m_btnFM, m_btnAM, m_btnScan;
    CButtonGL m_btnRegion, m_btnFavorite, m_btnList;
    CButtonGL m_btnFrequency, m_btnName, m_btnUnit, m_btnStereo, m_btnLoc, m_btnTA, m_btnAF;
    CButtonGL m_btnRadioText, m_btnCounter, m_btnDebugPI, m_btnDebugAF, m_btnTAOverlay;
    CButtonGL m_btnQuickFav[kQuickFavs];
    CButtonGL m_btnTicks[CRadioScale::kTicks];
    CImageGL m_imgField, m_imgPointer, m_imgSpinner;
};
