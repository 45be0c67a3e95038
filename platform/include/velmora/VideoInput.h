// The video input behind the DirectDraw video port: two sources, the camera and the MHL receiver,
// each a test pattern with known pixels; its signal and colour system; what a running port does;
// and DirectDraw steps made to fail for tests.
#pragma once

#include <string>
#include <vector>

#include "wintypes.h"

namespace velmora {

enum class VideoSource { Camera, Mhl };

// The colours of the pattern's eight vertical bars, left to right, as 0xRRGGBB.
inline constexpr DWORD kVideoBarColours[8] = {0xFFFFFF, 0xFFFF00, 0x00FFFF, 0x00FF00,
                                              0xFF00FF, 0xFF0000, 0x0000FF, 0x000000};

void SetVideoSignal(bool on);
// The colour system the port reports (bits 16..23 of its status); 255 is "not detected".
void SetVideoColorSystem(unsigned system);
// The MHL receiver's start and stop switch the port's source.
void SelectVideoSource(VideoSource source);
VideoSource SelectedVideoSource();
// Fields the running port has written since it started (0 when none runs).
unsigned VideoFieldsDelivered();
// "video status": running, input, signal, system, rectangle, source size, colour controls, fields.
std::vector<std::string> VideoStatusLines();

// The rear-view camera shown full screen over everything, as the rear-view driver does in reverse.
void ShowCameraPicture(bool show);
bool CameraPictureShown();
// Fields the camera has written into its picture since it was last shown; its field number squares
// count them as a port's do.
unsigned CameraFieldsDelivered();

// A DirectDraw call that is to fail with an error, for the callers' failure paths.
enum class DirectDrawStep {
    Create,
    QueryVideoPortContainer,
    SetCooperativeLevel,
    CreatePrimary,
    EnumVideoPorts,
    GetConnectInfo,
    CreateVideoPort,
    GetInputFormats,
    GetOutputFormats,
    GetCaps,
    CreateOverlay,
    ColorFill,
    SetTargetSurface,
    GetColorControls,
    StartVideo,
    StopVideo,
    SignalStatus,
    Count
};
void FailDirectDrawStep(DirectDrawStep step, HRESULT error);
void ClearDirectDrawFaults();
// DirectDraw objects, surfaces, port containers and ports alive now.
int LiveDirectDrawObjects();

} // namespace velmora
