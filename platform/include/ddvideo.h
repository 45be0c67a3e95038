// The DirectDraw video-port extension as the video window uses it: the port container queried from
// the DirectDraw object, its ports with their connections, formats, colour controls and signal
// status, and the records they take.
#pragma once

#include "ddraw.h"

#define DDERR_CURRENTLYNOTAVAIL static_cast<HRESULT>(0x88760028L)
#define DDERR_INVALIDOBJECT static_cast<HRESULT>(0x88760082L)
#define DDERR_MOREDATA static_cast<HRESULT>(0x887602B2L)
#define DDERR_VIDEONOTACTIVE static_cast<HRESULT>(0x887602B7L)

// The other results a display driver may answer.
#define DDERR_HEIGHTALIGN static_cast<HRESULT>(0x8876005AL)
#define DDERR_INCOMPATIBLEPRIMARY static_cast<HRESULT>(0x8876005FL)
#define DDERR_INVALIDCAPS static_cast<HRESULT>(0x88760064L)
#define DDERR_INVALIDCLIPLIST static_cast<HRESULT>(0x8876006EL)
#define DDERR_INVALIDMODE static_cast<HRESULT>(0x88760078L)
#define DDERR_NOALPHAHW static_cast<HRESULT>(0x887600B5L)
#define DDERR_NOCLIPLIST static_cast<HRESULT>(0x887600CDL)
#define DDERR_NOCOLORCONVHW static_cast<HRESULT>(0x887600D2L)
#define DDERR_NOCOOPERATIVELEVELSET static_cast<HRESULT>(0x887600D4L)
#define DDERR_NOCOLORKEYHW static_cast<HRESULT>(0x887600DCL)
#define DDERR_NOFLIPHW static_cast<HRESULT>(0x887600E6L)
#define DDERR_NOTFOUND static_cast<HRESULT>(0x887600FFL)
#define DDERR_OVERLAPPINGRECTS static_cast<HRESULT>(0x8876010EL)
#define DDERR_NORASTEROPHW static_cast<HRESULT>(0x88760118L)
#define DDERR_NOSTRETCHHW static_cast<HRESULT>(0x88760136L)
#define DDERR_NOVSYNCHW static_cast<HRESULT>(0x8876014FL)
#define DDERR_NOZOVERLAYHW static_cast<HRESULT>(0x8876015EL)
#define DDERR_OUTOFCAPS static_cast<HRESULT>(0x88760168L)
#define DDERR_OUTOFVIDEOMEMORY static_cast<HRESULT>(0x8876017CL)
#define DDERR_PALETTEBUSY static_cast<HRESULT>(0x88760183L)
#define DDERR_COLORKEYNOTSET static_cast<HRESULT>(0x88760190L)
#define DDERR_SURFACEBUSY static_cast<HRESULT>(0x887601AEL)
#define DDERR_CANTLOCKSURFACE static_cast<HRESULT>(0x887601B3L)
#define DDERR_SURFACENOTATTACHED static_cast<HRESULT>(0x887601CCL)
#define DDERR_TOOBIGHEIGHT static_cast<HRESULT>(0x887601D6L)
#define DDERR_TOOBIGSIZE static_cast<HRESULT>(0x887601E0L)
#define DDERR_TOOBIGWIDTH static_cast<HRESULT>(0x887601EAL)
#define DDERR_UNSUPPORTEDFORMAT static_cast<HRESULT>(0x887601FEL)
#define DDERR_VERTICALBLANKINPROGRESS static_cast<HRESULT>(0x88760219L)
#define DDERR_INVALIDDIRECTDRAWGUID static_cast<HRESULT>(0x88760231L)
#define DDERR_DIRECTDRAWALREADYCREATED static_cast<HRESULT>(0x88760232L)
#define DDERR_PRIMARYSURFACEALREADYEXISTS static_cast<HRESULT>(0x88760234L)
#define DDERR_REGIONTOOSMALL static_cast<HRESULT>(0x88760236L)
#define DDERR_CLIPPERISUSINGHWND static_cast<HRESULT>(0x88760237L)
#define DDERR_NOCLIPPERATTACHED static_cast<HRESULT>(0x88760238L)
#define DDERR_NOPALETTEATTACHED static_cast<HRESULT>(0x8876023CL)
#define DDERR_NOPALETTEHW static_cast<HRESULT>(0x8876023DL)
#define DDERR_NOBLTHW static_cast<HRESULT>(0x8876023FL)
#define DDERR_OVERLAYNOTVISIBLE static_cast<HRESULT>(0x88760241L)
#define DDERR_NOOVERLAYDEST static_cast<HRESULT>(0x88760242L)
#define DDERR_INVALIDPOSITION static_cast<HRESULT>(0x88760243L)
#define DDERR_NOTAOVERLAYSURFACE static_cast<HRESULT>(0x88760244L)
#define DDERR_EXCLUSIVEMODEALREADYSET static_cast<HRESULT>(0x88760245L)
#define DDERR_NOTFLIPPABLE static_cast<HRESULT>(0x88760246L)
#define DDERR_CANTCREATEDC static_cast<HRESULT>(0x88760249L)
#define DDERR_WRONGMODE static_cast<HRESULT>(0x8876024BL)
#define DDERR_IMPLICITLYCREATED static_cast<HRESULT>(0x8876024CL)
#define DDERR_NOTPALETTIZED static_cast<HRESULT>(0x8876024DL)
#define DDERR_DEVICEDOESNTOWNSURFACE static_cast<HRESULT>(0x887602BBL)

#define DDSCAPS_VIDEOPORT 0x00000400

#define DDPF_FOURCC 0x00000004

#define DDVPCREATE_VIDEOONLY 0x00000002
#define DDVPTARGET_VIDEO 0x00000001
#define DDVPFORMAT_VIDEO 0x00000001

#define DDVP_CROP 0x00000004
#define DDVP_PRESCALE 0x00000040

// Signal status: the low word says whether a signal is there; the detected colour system lies in
// bits 16..23 (255 while none is detected).
#define DDVPSQ_NOSIGNAL 0x00000001
#define DDVPSQ_SIGNALOK 0x00000002

#define DDENUMRET_CANCEL 0
#define DDENUMRET_OK 1

#define DDCOLOR_BRIGHTNESS 0x00000001
#define DDCOLOR_CONTRAST 0x00000002
#define DDCOLOR_HUE 0x00000004
#define DDCOLOR_SATURATION 0x00000008
#define DDCOLOR_COLORENABLE 0x00000040

inline constexpr IID IID_IDDVideoPortContainer = {
    0x6C142760, 0xA733, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
inline constexpr GUID DDVPTYPE_CCIR656 = {
    0xFCA326A0, 0xDA60, 0x11CF, {0x9B, 0x06, 0x00, 0xA0, 0xC9, 0x03, 0xA3, 0xB8}};
inline constexpr GUID DDVPTYPE_E_HREFH_VREFH = {
    0x54F39980, 0xDA60, 0x11CF, {0x9B, 0x06, 0x00, 0xA0, 0xC9, 0x03, 0xA3, 0xB8}};
inline constexpr GUID DDVPTYPE_E_HREFH_VREFL = {
    0x92783220, 0xDA60, 0x11CF, {0x9B, 0x06, 0x00, 0xA0, 0xC9, 0x03, 0xA3, 0xB8}};
inline constexpr GUID DDVPTYPE_E_HREFL_VREFH = {
    0xA07A02E0, 0xDA60, 0x11CF, {0x9B, 0x06, 0x00, 0xA0, 0xC9, 0x03, 0xA3, 0xB8}};
inline constexpr GUID DDVPTYPE_E_HREFL_VREFL = {
    0xE09C77E0, 0xDA60, 0x11CF, {0x9B, 0x06, 0x00, 0xA0, 0xC9, 0x03, 0xA3, 0xB8}};

// "UYVY" and "YUYV" as the FOURCC of an input format.
inline constexpr DWORD kFourCCUYVY = 0x59565955;
inline constexpr DWORD kFourCCYUYV = 0x56595559;

// A way the port can be wired to its source, 28 bytes.
struct DDVIDEOPORTCONNECT {
    DWORD dwSize;
    DWORD dwPortWidth;
    GUID guidTypeID;
    DWORD dwFlags;
};
static_assert(sizeof(DDVIDEOPORTCONNECT) == 28);
typedef DDVIDEOPORTCONNECT* LPDDVIDEOPORTCONNECT;

// What a port can do, 72 bytes; the enumeration reports one per port.
struct DDVIDEOPORTCAPS {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwMaxWidth;
    DWORD dwMaxVBIWidth;
    DWORD dwMaxHeight;
    DWORD dwVideoPortID;
    DWORD dwCaps;
    DWORD dwFX;
    DWORD dwNumAutoFlipSurfaces;
    DWORD dwAlignVideoPortBoundary;
    DWORD dwAlignVideoPortPrescaleWidth;
    DWORD dwAlignVideoPortCropBoundary;
    DWORD dwAlignVideoPortCropWidth;
    DWORD dwPreshrinkXStep;
    DWORD dwPreshrinkYStep;
    DWORD dwNumVBIAutoFlipSurfaces;
    DWORD dwNumPreferredAutoflip;
    WORD wNumFilterTapsX;
    WORD wNumFilterTapsY;
};
static_assert(sizeof(DDVIDEOPORTCAPS) == 72);
typedef DDVIDEOPORTCAPS* LPDDVIDEOPORTCAPS;

// The port to create, 56 bytes: the field size and timing and the connection used.
struct DDVIDEOPORTDESC {
    DWORD dwSize;
    DWORD dwFieldWidth;
    DWORD dwVBIWidth;
    DWORD dwFieldHeight;
    DWORD dwMicrosecondsPerField;
    DWORD dwMaxPixelsPerSecond;
    DWORD dwVideoPortID;
    DDVIDEOPORTCONNECT VideoPortType;
};
static_assert(sizeof(DDVIDEOPORTDESC) == 56);
typedef DDVIDEOPORTDESC* LPDDVIDEOPORTDESC;

// How the port is to run: where its picture goes, the crop of each field and the size it is
// prescaled to, and the input format. Its pointers make it larger than the unit's 56 bytes.
struct DDVIDEOPORTINFO {
    DWORD dwSize;
    DWORD dwOriginX;
    DWORD dwOriginY;
    DWORD dwVPFlags;
    RECT rCrop;
    DWORD dwPrescaleWidth;
    DWORD dwPrescaleHeight;
    DDPIXELFORMAT* lpddpfInputFormat;
    DDPIXELFORMAT* lpddpfVBIInputFormat;
    DDPIXELFORMAT* lpddpfVBIOutputFormat;
    DWORD dwVBIHeight;
};
typedef DDVIDEOPORTINFO* LPDDVIDEOPORTINFO;

// Picture controls, 36 bytes; dwFlags says which members count.
struct DDCOLORCONTROL {
    DWORD dwSize;
    DWORD dwFlags;
    LONG lBrightness;
    LONG lContrast;
    LONG lHue;
    LONG lSaturation;
    LONG lSharpness;
    LONG lGamma;
    LONG lColorEnable;
};
static_assert(sizeof(DDCOLORCONTROL) == 36);
typedef DDCOLORCONTROL* LPDDCOLORCONTROL;

typedef HRESULT (*LPDDENUMVIDEOCALLBACK)(LPDDVIDEOPORTCAPS pCaps, LPVOID pContext);

struct IDirectDrawVideoPort : IUnknown {
    virtual HRESULT GetColorControls(LPDDCOLORCONTROL pControls) = 0;
    virtual HRESULT SetColorControls(LPDDCOLORCONTROL pControls) = 0;
    // With a null array, the count alone; an array shorter than the list takes its first entries
    // and the answer is DDERR_MOREDATA.
    virtual HRESULT GetInputFormats(LPDWORD pNumFormats, DDPIXELFORMAT* pFormats, DWORD dwFlags) = 0;
    virtual HRESULT GetOutputFormats(DDPIXELFORMAT* pInputFormat, LPDWORD pNumFormats,
                                     DDPIXELFORMAT* pFormats, DWORD dwFlags) = 0;
    virtual HRESULT GetVideoSignalStatus(LPDWORD pStatus) = 0;
    // The surface the fields are written into: an overlay (or the primary) of this DirectDraw.
    virtual HRESULT SetTargetSurface(IDirectDrawSurface* pSurface, DWORD dwFlags) = 0;
    virtual HRESULT StartVideo(LPDDVIDEOPORTINFO pInfo) = 0;
    virtual HRESULT StopVideo() = 0;

protected:
    ~IDirectDrawVideoPort() = default;
};
typedef IDirectDrawVideoPort* LPDIRECTDRAWVIDEOPORT;

struct IDDVideoPortContainer : IUnknown {
    virtual HRESULT CreateVideoPort(DWORD dwFlags, LPDDVIDEOPORTDESC pDesc, IDirectDrawVideoPort** ppPort,
                                    IUnknown* pOuter) = 0;
    // Calls back once per port; DDENUMRET_CANCEL ends the walk.
    virtual HRESULT EnumVideoPorts(DWORD dwFlags, LPDDVIDEOPORTCAPS pCaps, LPVOID pContext,
                                   LPDDENUMVIDEOCALLBACK pCallback) = 0;
    // The connections of a port, as GetInputFormats answers for its formats.
    virtual HRESULT GetVideoPortConnectInfo(DWORD dwPortId, LPDWORD pNumEntries,
                                            LPDDVIDEOPORTCONNECT pConnections) = 0;

protected:
    ~IDDVideoPortContainer() = default;
};
typedef IDDVideoPortContainer* LPDDVIDEOPORTCONTAINER;
