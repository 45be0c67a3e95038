/*
 * Answers format and signal queries from fixed tables and the shared input state, and delivers
 * fields into an overlay from a worker thread. A caller sets a target first, then starts and stops
 * the video; the target cannot change in between. StartVideo draws the first field itself and
 * leaves the later ones to the thread, which Halt ends and joins. The run state is guarded by
 * lock_, which field delivery releases before it draws.
 */
#include "VideoPort.h"

#include <algorithm>
#include <chrono>
#include <iterator>

#include "DirectDrawSurface.h"
#include "FieldPacer.h"
#include "GdiObjects.h"
#include "OffscreenSurface.h"
#include "OverlayCompositor.h"
#include "VideoInputState.h"
#include "VideoPattern.h"

namespace velmora {
namespace {

constexpr DDPIXELFORMAT kYuyv = {sizeof(DDPIXELFORMAT), DDPF_FOURCC, kFourCCYUYV, 16, 0, 0, 0, 0};
constexpr DDPIXELFORMAT kUyvy = {sizeof(DDPIXELFORMAT), DDPF_FOURCC, kFourCCUYVY, 16, 0, 0, 0, 0};
constexpr DDPIXELFORMAT kRgb565 = {sizeof(DDPIXELFORMAT), DDPF_RGB, 0, 16, 0xF800, 0x07E0, 0x001F, 0};
constexpr DDPIXELFORMAT kRgb32 = {
    sizeof(DDPIXELFORMAT), DDPF_RGB, 0, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0};

const DDPIXELFORMAT kInputs[] = {kYuyv, kUyvy, kRgb565};

// A FourCC format is known by its code alone, so its bit count and masks are ignored; other
// formats must agree in depth and in all three colour masks. The flags must be equal in both
// cases.
bool Same(const DDPIXELFORMAT& a, const DDPIXELFORMAT& b) {
    if (a.dwFlags != b.dwFlags)
        return false;
    if (a.dwFlags & DDPF_FOURCC)
        return a.dwFourCC == b.dwFourCC;
    return a.dwRGBBitCount == b.dwRGBBitCount && a.dwRBitMask == b.dwRBitMask &&
           a.dwGBitMask == b.dwGBitMask && a.dwBBitMask == b.dwBBitMask;
}

bool IsInput(const DDPIXELFORMAT& f) {
    return std::any_of(std::begin(kInputs), std::end(kInputs),
                       [&f](const DDPIXELFORMAT& k) { return Same(k, f); });
}

// A list answered as the port answers every list: the count alone, or as much as fits.
HRESULT Answer(const std::vector<DDPIXELFORMAT>& list, LPDWORD pNum, DDPIXELFORMAT* pOut) {
    const DWORD all = static_cast<DWORD>(list.size());
    if (!pOut) {
        *pNum = all;
        return DD_OK;
    }
    // With room for 1 of 3 formats, one is copied, the count becomes 1 and the answer is
    // DDERR_MOREDATA.
    DWORD n = std::min(*pNum, all);
    std::copy(list.begin(), list.begin() + n, pOut);
    *pNum = n;
    return n < all ? DDERR_MOREDATA : DD_OK;
}

std::chrono::microseconds FieldInterval(const DDVIDEOPORTDESC& desc) {
    return std::chrono::microseconds(desc.dwMicrosecondsPerField);
}

} // namespace

VideoPort::VideoPort(const DDVIDEOPORTDESC& desc) : desc_(desc) {
    // The flags name the controls that carry a value. The two zeros before the final 1 are
    // sharpness and gamma, which are not flagged.
    colour_ = {sizeof(DDCOLORCONTROL),
               DDCOLOR_BRIGHTNESS | DDCOLOR_CONTRAST | DDCOLOR_HUE | DDCOLOR_SATURATION | DDCOLOR_COLORENABLE,
               750,
               10000,
               0,
               10000,
               0,
               0,
               1};
}

VideoPort::~VideoPort() {
    // The worker draws into the target, so it must be joined before the port gives up its
    // reference.
    Halt();
    if (target_)
        target_->Release();
}

HRESULT VideoPort::GetColorControls(LPDDCOLORCONTROL pControls) {
    if (!pControls || pControls->dwSize != sizeof(DDCOLORCONTROL))
        return DDERR_INVALIDPARAMS;
    // Any nonzero result of the fault check becomes the answer of the call, before the output is
    // written.
    if (HRESULT fault = DirectDrawFaults::Check(DirectDrawStep::GetColorControls))
        return fault;
    std::lock_guard<std::mutex> g(lock_);
    *pControls = colour_;
    return DD_OK;
}

HRESULT VideoPort::SetColorControls(LPDDCOLORCONTROL pControls) {
    if (!pControls || pControls->dwSize != sizeof(DDCOLORCONTROL))
        return DDERR_INVALIDPARAMS;
    std::lock_guard<std::mutex> g(lock_);
    // Stored whole, flags included, for GetColorControls and the status lines.
    colour_ = *pControls;
    return DD_OK;
}

HRESULT VideoPort::GetInputFormats(LPDWORD pNumFormats, DDPIXELFORMAT* pFormats, DWORD dwFlags) {
    if (!pNumFormats || !(dwFlags & DDVPFORMAT_VIDEO))
        return DDERR_INVALIDPARAMS;
    if (HRESULT fault = DirectDrawFaults::Check(DirectDrawStep::GetInputFormats))
        return fault;
    return Answer({std::begin(kInputs), std::end(kInputs)}, pNumFormats, pFormats);
}

// UYVY converts to both RGB forms; the others to one each.
HRESULT VideoPort::GetOutputFormats(DDPIXELFORMAT* pInputFormat, LPDWORD pNumFormats, DDPIXELFORMAT* pFormats,
                                    DWORD dwFlags) {
    if (!pInputFormat || !pNumFormats || !(dwFlags & DDVPFORMAT_VIDEO) || !IsInput(*pInputFormat))
        return DDERR_INVALIDPARAMS;
    if (HRESULT fault = DirectDrawFaults::Check(DirectDrawStep::GetOutputFormats))
        return fault;
    if (Same(*pInputFormat, kUyvy))
        return Answer({kRgb32, kRgb565}, pNumFormats, pFormats);
    // YUYV goes out as 32-bit RGB, while RGB 565 stays as it is.
    return Answer({Same(*pInputFormat, kRgb565) ? kRgb565 : kRgb32}, pNumFormats, pFormats);
}

HRESULT VideoPort::GetVideoSignalStatus(LPDWORD pStatus) {
    if (!pStatus)
        return DDERR_INVALIDPARAMS;
    if (HRESULT fault = DirectDrawFaults::Check(DirectDrawStep::SignalStatus))
        return fault;
    // The low byte of the colour system goes into bits 16 to 23, above the signal flag: system 2
    // adds 0x00020000.
    VideoInputState& input = VideoInputState::Get();
    *pStatus = (input.ColorSystem() & 0xFF) << 16 | (input.Signal() ? DDVPSQ_SIGNALOK : DDVPSQ_NOSIGNAL);
    return DD_OK;
}

HRESULT VideoPort::SetTargetSurface(IDirectDrawSurface* pSurface, DWORD dwFlags) {
    if (HRESULT fault = DirectDrawFaults::Check(DirectDrawStep::SetTargetSurface))
        return fault;
    // A null surface fails both casts and is refused below together with wrong flags and offscreen
    // surfaces that are no overlay.
    auto* overlay = dynamic_cast<OffscreenSurface*>(pSurface);
    bool primary = dynamic_cast<DirectDrawSurface*>(pSurface) != nullptr;
    if (dwFlags != DDVPTARGET_VIDEO || (!primary && !(overlay && overlay->IsOverlay())))
        return DDERR_INVALIDPARAMS;
    std::lock_guard<std::mutex> g(lock_);
    // DeliverField goes on using the overlay after it has released lock_, so the target must stay
    // the same while the port runs.
    if (running_)
        return DDERR_CURRENTLYNOTAVAIL;
    // The new reference is taken before the old one is dropped, so setting the same surface again
    // cannot destroy it.
    pSurface->AddRef();
    if (target_)
        target_->Release();
    target_ = pSurface;
    // Null for a primary surface: its fields are counted but not drawn.
    overlay_ = overlay;
    return DD_OK;
}

HRESULT VideoPort::StartVideo(LPDDVIDEOPORTINFO pInfo) {
    if (HRESULT fault = DirectDrawFaults::Check(DirectDrawStep::StartVideo))
        return fault;
    if (!pInfo || pInfo->dwSize != sizeof(DDVIDEOPORTINFO) || !pInfo->lpddpfInputFormat ||
        !IsInput(*pInfo->lpddpfInputFormat) || pInfo->dwPrescaleWidth == 0 || pInfo->dwPrescaleHeight == 0 ||
        pInfo->rCrop.right <= pInfo->rCrop.left || pInfo->rCrop.bottom <= pInfo->rCrop.top ||
        pInfo->rCrop.right > static_cast<LONG>(desc_.dwFieldWidth))
        return DDERR_INVALIDPARAMS;
    {
        std::lock_guard<std::mutex> g(lock_);
        if (!target_)
            return DDERR_INVALIDPARAMS;
        if (running_)
            return DDERR_CURRENTLYNOTAVAIL;
        // The format pointers in the copy still lead to the caller's memory, which may be gone
        // after this call. The input format is therefore copied and pointed to here, and the VBI
        // pointers are cleared.
        info_ = *pInfo;
        input_ = *pInfo->lpddpfInputFormat;
        info_.lpddpfInputFormat = &input_;
        info_.lpddpfVBIInputFormat = info_.lpddpfVBIOutputFormat = nullptr;
        running_ = true;
        // Halt leaves stop_ set, so a restart must clear it before the thread runs. Clearing
        // drawn_ makes the first field draw the whole picture, and the numbering begins again at
        // 0.
        stop_ = false;
        drawn_ = false;
        fields_ = 0;
    }
    // DeliverField locks lock_ itself and the mutex is not recursive, so the block above has to
    // end first.
    DeliverField(); // the first field is there when the start returns
    VideoInputState::Get().Started(this);
    thread_ = std::thread([this] { Run(); });
    return DD_OK;
}

HRESULT VideoPort::StopVideo() {
    if (HRESULT fault = DirectDrawFaults::Check(DirectDrawStep::StopVideo))
        return fault;
    {
        std::lock_guard<std::mutex> g(lock_);
        if (!running_)
            return DDERR_VIDEONOTACTIVE;
    }
    Halt();
    return DD_OK;
}

// Does nothing on a port that is not running, so the destructor can call it at any time. The join
// happens without lock_, because the worker needs that lock to finish its field. Only after the
// join is running_ cleared, so a start made in the meantime is refused rather than meeting the old
// thread.
void VideoPort::Halt() {
    {
        std::lock_guard<std::mutex> g(lock_);
        if (!running_)
            return;
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
    VideoInputState::Get().Stopped(this);
    std::lock_guard<std::mutex> g(lock_);
    running_ = false;
}

void VideoPort::Run() {
    std::unique_lock<std::mutex> l(lock_);
    FieldPacer::Run(l, wake_, stop_, FieldInterval(desc_), [&] {
        // The pacer calls this with lock_ held. It is released for the delivery, which locks it
        // again itself, and taken back before the pacer goes on with the same lock.
        l.unlock();
        DeliverField();
        l.lock();
    });
}

// No field comes without a signal; the next one after it draws the whole picture again.
void VideoPort::DeliverField() {
    VideoInputState& input = VideoInputState::Get();
    const bool signal = input.Signal(); // before the port's lock: the state's lock comes first
    const VideoSource source = input.Source();
    std::unique_lock<std::mutex> l(lock_);
    if (!signal) {
        // Clearing drawn_ makes the blanking happen once per loss of signal; later fields without
        // one leave the overlay alone.
        bool blank = drawn_ && overlay_;
        drawn_ = false;
        OffscreenSurface* overlay = overlay_;
        l.unlock();
        if (blank)
            Blank(overlay);
        return;
    }
    // Counts only fields that came with a signal; the first one is number 0.
    const unsigned field = fields_++;
    OffscreenSurface* overlay = overlay_;
    // A change of source moves the corner mark, so drawing the number squares alone would leave
    // the old mark standing.
    bool whole = !drawn_ || drawnSource_ != static_cast<int>(source);
    drawn_ = true;
    drawnSource_ = static_cast<int>(source);
    const int width = static_cast<int>(info_.dwPrescaleWidth),
              height = static_cast<int>(info_.dwPrescaleHeight);
    l.unlock();
    if (!overlay)
        return;
    {
        std::lock_guard<std::recursive_mutex> g(GdiObjects::Get().Lock());
        PixelPlane plane = overlay->Plane();
        // The picture fills the smaller of the two sizes: a prescale of 720 x 240 on an 800 x 480
        // overlay draws 720 x 240 from the top left.
        plane.width = std::min(plane.width, width);
        plane.height = std::min(plane.height, height);
        if (whole)
            VideoPattern::Draw(plane, source, field);
        else
            VideoPattern::DrawFieldNumber(plane, field);
    }
    // Reported after the block above has released the GDI lock.
    OverlayCompositor::Instance().Changed(overlay);
}

// What a port shows without a signal: black.
void VideoPort::Blank(OffscreenSurface* overlay) {
    {
        std::lock_guard<std::recursive_mutex> g(GdiObjects::Get().Lock());
        // Covers the full overlay, not just the prescaled part that the fields fill.
        PixelBlit::Fill(overlay->Plane(), RECT{0, 0, overlay->Width(), overlay->Height()}, 0xFF000000u);
    }
    OverlayCompositor::Instance().Changed(overlay);
}

unsigned VideoPort::Fields() const {
    std::lock_guard<std::mutex> g(lock_);
    return fields_;
}

std::vector<std::string> VideoPort::StatusLines() const {
    std::lock_guard<std::mutex> g(lock_);
    RECT shown{};
    bool visible = overlay_ && OverlayCompositor::Instance().ShownAt(overlay_, &shown);
    auto n = [](long v) { return std::to_string(v); };
    std::vector<std::string> lines;
    // The rectangle is given as position and size, so edges 10, 20, 330, 260 read "rect 10 20 320
    // 240"; the crop line below gives the four edges themselves.
    lines.push_back(visible ? "rect " + n(shown.left) + " " + n(shown.top) + " " +
                                  n(shown.right - shown.left) + " " + n(shown.bottom - shown.top)
                            : "rect hidden");
    lines.push_back("source " + n(desc_.dwFieldWidth) + "x" + n(desc_.dwFieldHeight) + " field " +
                    n(desc_.dwMicrosecondsPerField) + " us");
    lines.push_back("crop " + n(info_.rCrop.left) + " " + n(info_.rCrop.top) + " " + n(info_.rCrop.right) +
                    " " + n(info_.rCrop.bottom) + " prescale " + n(info_.dwPrescaleWidth) + "x" +
                    n(info_.dwPrescaleHeight) + " flags 0x" + [&] {
                        char hex[16];
                        snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(info_.dwVPFlags));
                        return std::string(hex);
                    }());
    lines.push_back("colour brightness " + n(colour_.lBrightness) + " contrast " + n(colour_.lContrast) +
                    " hue " + n(colour_.lHue) + " saturation " + n(colour_.lSaturation) + " enable " +
                    n(colour_.lColorEnable));
    lines.push_back("fields " + n(fields_));
    return lines;
}

} // namespace velmora
