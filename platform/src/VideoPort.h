// A video port: takes the fields of the selected video input at the interval of its description and
// writes each, cropped and prescaled, into its target overlay while a signal is there.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ComObject.h"
#include "ddvideo.h"
#include "DirectDrawFaults.h"

namespace velmora {

class OffscreenSurface;

class VideoPort final : public ComObject<IDirectDrawVideoPort> {
public:
    explicit VideoPort(const DDVIDEOPORTDESC& desc);

    HRESULT GetColorControls(LPDDCOLORCONTROL pControls) override;
    HRESULT SetColorControls(LPDDCOLORCONTROL pControls) override;
    HRESULT GetInputFormats(LPDWORD pNumFormats, DDPIXELFORMAT* pFormats, DWORD dwFlags) override;
    HRESULT GetOutputFormats(DDPIXELFORMAT* pInputFormat, LPDWORD pNumFormats, DDPIXELFORMAT* pFormats,
                             DWORD dwFlags) override;
    HRESULT GetVideoSignalStatus(LPDWORD pStatus) override;
    HRESULT SetTargetSurface(IDirectDrawSurface* pSurface, DWORD dwFlags) override;
    HRESULT StartVideo(LPDDVIDEOPORTINFO pInfo) override;
    HRESULT StopVideo() override;

    // The lines of "video status" for this running port.
    std::vector<std::string> StatusLines() const;
    unsigned Fields() const;

private:
    ~VideoPort() override;
    void Run();
    void DeliverField();
    void Halt();
    static void Blank(OffscreenSurface* overlay);

    DirectDrawLife life_;
    const DDVIDEOPORTDESC desc_;
    mutable std::mutex lock_;
    std::condition_variable wake_;
    IDirectDrawSurface* target_ = nullptr;
    OffscreenSurface* overlay_ = nullptr; // the target when it is an overlay
    DDVIDEOPORTINFO info_ = {};
    DDPIXELFORMAT input_ = {};
    DDCOLORCONTROL colour_ = {};
    bool running_ = false;
    bool stop_ = false;
    bool drawn_ = false; // the whole pattern is in the target
    int drawnSource_ = -1;
    unsigned fields_ = 0;
    std::thread thread_;
};

} // namespace velmora
