// Builds a whole panel class the first time one of its ids is asked for: each panel is constructed,
// initialised, wired to the controller's chrome and devices, and listed in the controller's panel
// list under its id (wrapper panels last). A class whose panels have not been written yet has no
// builder in the table and answers 0 like a class without panels.
#pragma once

#include <functional>

#include "gui/PanelGL.h"

class CGUI_Quillon;

class CPanelFactory {
public:
    // Builds the class of id; 1 when the class was built (or is class 15), 0 for a class without
    // panels or a failed allocation. The caller has checked that id is not built yet and is valid.
    static BOOL Build(CGUI_Quillon* pGUI, PanelId id);

    // Test seam: the class builds one panel from creator, initialised and listed under the id asked
    // for, instead of its own panels. An empty creator removes the override.
    using Creator = std::function<CPanelGL*(PanelId)>;
    static void OverrideClass(DWORD idClass, Creator creator);

private:
    // The common wiring calls, chosen per panel.
    enum Wiring : unsigned {
        kStatusBar = 1,
        kCommander = 2,
        kParkingBrake = 4,
        kSpeechStart = 8,
    };

    explicit CPanelFactory(CGUI_Quillon* pGUI) : m_pGUI(pGUI) {}

    // Constructs and initialises one panel; null when the allocation failed.
    template <typename T, typename... Args> T* Make(PanelId id, Args... args);
    // Make with the common wiring, listed at once: a panel that needs nothing else.
    template <typename T> T* MakeListed(PanelId id, unsigned wiring);
    void Wire(CPanelGL* pPanel, unsigned wiring) const;
    void List(CPanelGL* pPanel, PanelId id) const;
    template <typename T> BOOL BuildOne(PanelId id, unsigned wiring);

    BOOL BuildOverride(const Creator& creator, PanelId id);
    BOOL BuildHome(PanelId id);
    BOOL BuildMedia(PanelId id);
    BOOL BuildRadio(PanelId id);
    BOOL BuildBluetooth(PanelId id);
    BOOL BuildApp(PanelId id);
    BOOL BuildMHL(PanelId id);
    BOOL BuildVehicle(PanelId id);
    BOOL BuildSetting(PanelId id);
    BOOL BuildiPod(PanelId id);
    BOOL BuildCarPlay(PanelId id);
    BOOL BuildNone(PanelId id);
    BOOL BuildImage(PanelId id);
    BOOL BuildUpdateARM(PanelId id);
    BOOL BuildTouch(PanelId id);
    BOOL BuildSetMAC(PanelId id);
    BOOL BuildAndroidAuto(PanelId id);
    BOOL BuildVantrell(PanelId id);
    BOOL BuildEasyConnected(PanelId id);
    BOOL BuildWebLink(PanelId id);
    BOOL BuildNaviUpdate(PanelId id);
    BOOL BuildIdle(PanelId id);
    BOOL BuildGuidance(PanelId id);
    BOOL BuildDevConnect(PanelId id);
    BOOL BuildMessageBox(PanelId id);
    BOOL BuildExplorer(PanelId id);
    BOOL BuildKeyboard(PanelId id);
    BOOL BuildPowerState(PanelId id);
    BOOL BuildUpdateMCU(PanelId id);

    using Builder = BOOL (CPanelFactory::*)(PanelId);
    static const Builder s_builders[];

    CGUI_Quillon* m_pGUI;
};
