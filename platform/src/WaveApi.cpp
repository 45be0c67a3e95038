// waveOut*/waveIn*: handles over the devices of WaveOutDevice and WaveInDevice, with the header checks
// and the callback kinds of the unit's wave API.
#include <memory>

#include "mmsystem.h"
#include "WaveHandles.h"
#include "WaveInDevice.h"
#include "WaveOutDevice.h"
#include "winbase.h"

namespace velmora {

namespace {

constexpr UINT kDevices = 4; // 1 the car's audio, 3 the Bluetooth stack's; 0 and 2 as the setting says

// How the program asked at open to be told of events, kept for the life of the handle. One target
// serves the open, the done or data, and the close messages.
struct Callback {
    DWORD kind;
    DWORD_PTR target;
    DWORD_PTR instance;

    // Runs on whichever thread has news: the opening or closing thread, or the device's driver
    // thread. An event caller gets only the signal, without message or header, so it has to look
    // at WHDR_DONE in its own headers. CALLBACK_NULL or a zero target sends nothing.
    void Send(HANDLE wave, UINT message, WAVEHDR* header) const {
        if (kind == CALLBACK_FUNCTION && target)
            reinterpret_cast<LPWAVECALLBACK>(target)(wave, message, instance,
                                                     reinterpret_cast<DWORD_PTR>(header), 0);
        else if (kind == CALLBACK_EVENT && target)
            SetEvent(reinterpret_cast<HANDLE>(target));
    }
};

// The address of this object is the handle the program holds. The device's notify function keeps a
// raw pointer to it, so the device has to end before the callback does; CloseDevice sees to that
// order.
template <typename Device> struct Open {
    std::unique_ptr<Device> device;
    Callback callback;
};

template <typename Device> using Handles = WaveHandles<Open<Device>>;
template <typename Device> using Call = typename Handles<Device>::Call;
using OutCall = Call<WaveOutDevice>;
using InCall = Call<WaveInDevice>;

// Allocated once and never destroyed, so handles can still be looked up while other statics are
// being torn down at exit.
Handles<WaveOutDevice>& Outputs() {
    static auto* handles = new Handles<WaveOutDevice>;
    return *handles;
}

Handles<WaveInDevice>& Inputs() {
    static auto* handles = new Handles<WaveInDevice>;
    return *handles;
}

// Checks the arguments in a fixed order, which decides the error when several are wrong: missing
// format, then callback kind, then the format's fields.
MMRESULT CheckOpen(LPCWAVEFORMATEX format, DWORD flags) {
    if (!format)
        return MMSYSERR_INVALPARAM;
    const DWORD kind = flags & CALLBACK_TYPEMASK;
    if (kind != CALLBACK_NULL && kind != CALLBACK_FUNCTION && kind != CALLBACK_EVENT)
        return MMSYSERR_INVALFLAG;
    // The derived fields must agree with the basic ones: 16-bit stereo at 44100 Hz needs a block
    // align of 2 * 16 / 8 = 4 and 44100 * 4 = 176400 bytes per second. The devices divide by
    // nAvgBytesPerSec to time buffers, so it must not be zero.
    if (format->wFormatTag != WAVE_FORMAT_PCM || format->nChannels == 0 || format->nChannels > 2 ||
        (format->wBitsPerSample != 8 && format->wBitsPerSample != 16) || format->nSamplesPerSec == 0 ||
        format->nBlockAlign != format->nChannels * format->wBitsPerSample / 8 ||
        format->nAvgBytesPerSec != format->nSamplesPerSec * format->nBlockAlign)
        return WAVERR_BADFORMAT;
    return MMSYSERR_NOERROR;
}

// Only marks the header; no memory is locked or copied. Preparing twice does no harm, and an empty
// buffer is refused here.
MMRESULT Prepare(LPWAVEHDR header, UINT size) {
    if (!header || size < sizeof(WAVEHDR) || !header->lpData || header->dwBufferLength == 0)
        return MMSYSERR_INVALPARAM;
    header->dwFlags |= WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

// A queued header is refused because the device still holds its pointer. One that was never
// prepared succeeds unchanged.
MMRESULT Unprepare(LPWAVEHDR header, UINT size) {
    if (!header || size < sizeof(WAVEHDR))
        return MMSYSERR_INVALPARAM;
    if (header->dwFlags & WHDR_INQUEUE)
        return WAVERR_STILLPLAYING;
    header->dwFlags &= ~WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

// The gate before Write and AddBuffer. WHDR_INQUEUE is set when a device takes the header and
// cleared just before its callback, so a callback may queue the same header again.
MMRESULT CheckQueued(LPWAVEHDR header, UINT size) {
    if (!header || size < sizeof(WAVEHDR))
        return MMSYSERR_INVALPARAM;
    if (!(header->dwFlags & WHDR_PREPARED))
        return WAVERR_UNPREPARED;
    if (header->dwFlags & WHDR_INQUEUE)
        return WAVERR_STILLPLAYING;
    return MMSYSERR_NOERROR;
}

// The common path of both open calls. make builds the device for an id and a format, or returns
// null and leaves the reason in error.
template <typename Device, typename Make>
MMRESULT OpenDevice(Handles<Device>& handles, void** out, UINT id, LPCWAVEFORMATEX format, DWORD_PTR callback,
                    DWORD_PTR instance, DWORD flags, UINT openMessage, Make make) {
    if (MMRESULT r = CheckOpen(format, flags))
        return r;
    // The mapper stands for device 1, so a setting or factory for device 1 serves it too.
    if (id == WAVE_MAPPER)
        id = 1;
    if (!out)
        return MMSYSERR_INVALPARAM;
    // Created before its device, since make's notify function captures this address.
    auto open = new Open<Device>{nullptr, {flags & CALLBACK_TYPEMASK, callback, instance}};
    MMRESULT error = MMSYSERR_NOERROR;
    open->device = make(id, *format, open, &error);
    // A failed open leaves no handle in the table and sends no open message.
    if (!open->device) {
        delete open;
        return error;
    }
    // The handle is in the table and in the caller's variable before the open message goes out, so
    // the callback can already use it.
    handles.Add(open);
    *out = open;
    open->callback.Send(open, openMessage, nullptr);
    return MMSYSERR_NOERROR;
}

// Ends a handle in stages: the device agrees, the handle leaves the table, other calls drain, the
// driver thread is joined, and last the close message is sent.
template <typename Device> MMRESULT CloseDevice(Handles<Device>& handles, void* handle, UINT closeMessage) {
    std::unique_ptr<Open<Device>> open;
    {
        // The hold lives only in this block. After a successful Remove it is empty and its
        // destructor leaves nothing; after a refusal it is given back and the handle stays open.
        Call<Device> call(handles, handle);
        if (!call)
            return MMSYSERR_INVALHANDLE;
        // Refused with WAVERR_STILLPLAYING while buffers are queued or waiting to be returned; a
        // reset returns them first.
        if (MMRESULT r = call->device->Close())
            return r;
        open.reset(handles.Remove(call)); // once the calls under way have left the device
    }
    if (!open)
        return MMSYSERR_INVALHANDLE; // a close on another thread came first
    // Done before the close message, so no buffer message can follow it. The callback has to be
    // alive here, as the driver thread may still be returning a last buffer.
    open->device.reset();            // joins its driver thread
    open->callback.Send(open.get(), closeMessage, nullptr);
    return MMSYSERR_NOERROR;
}

} // namespace

} // namespace velmora

using namespace velmora;

UINT waveOutGetNumDevs() {
    return kDevices;
}

UINT waveInGetNumDevs() {
    return kDevices;
}

MMRESULT waveOutOpen(LPHWAVEOUT phwo, UINT uDeviceID, LPCWAVEFORMATEX pwfx, DWORD_PTR dwCallback,
                     DWORD_PTR dwInstance, DWORD fdwOpen) {
    return OpenDevice(
        Outputs(), reinterpret_cast<void**>(phwo), uDeviceID, pwfx, dwCallback, dwInstance, fdwOpen, WOM_OPEN,
        [](UINT id, const WAVEFORMATEX& f, Open<WaveOutDevice>* open, MMRESULT* error) {
            // On failure MakeSink has already filled in error, which OpenDevice returns.
            auto sink = WaveDevices::MakeSink(id, f, error);
            if (!sink)
                return std::unique_ptr<WaveOutDevice>();
            // This function runs on the device's driver thread, outside the device's lock.
            return std::make_unique<WaveOutDevice>(std::move(sink), f, [open](UINT message, WAVEHDR* header) {
                open->callback.Send(open, message, header);
            });
        });
}

MMRESULT waveOutClose(HWAVEOUT hwo) {
    return CloseDevice(Outputs(), hwo, WOM_CLOSE);
}

MMRESULT waveOutPrepareHeader(HWAVEOUT hwo, LPWAVEHDR pwh, UINT cbwh) {
    // The temporary hold lasts until the end of the full expression, so the handle cannot be
    // closed while Prepare runs.
    return OutCall(Outputs(), hwo) ? Prepare(pwh, cbwh) : MMSYSERR_INVALHANDLE;
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT hwo, LPWAVEHDR pwh, UINT cbwh) {
    return OutCall(Outputs(), hwo) ? Unprepare(pwh, cbwh) : MMSYSERR_INVALHANDLE;
}

// The hold on the handle spans both the check and the write, so a close on another thread waits
// until the buffer is queued.
MMRESULT waveOutWrite(HWAVEOUT hwo, LPWAVEHDR pwh, UINT cbwh) {
    OutCall open(Outputs(), hwo);
    if (!open)
        return MMSYSERR_INVALHANDLE;
    if (MMRESULT r = CheckQueued(pwh, cbwh))
        return r;
    return open->device->Write(pwh);
}

MMRESULT waveOutPause(HWAVEOUT hwo) {
    OutCall open(Outputs(), hwo);
    return open ? open->device->Pause() : MMSYSERR_INVALHANDLE;
}

MMRESULT waveOutRestart(HWAVEOUT hwo) {
    OutCall open(Outputs(), hwo);
    return open ? open->device->Restart() : MMSYSERR_INVALHANDLE;
}

// Returns after the queued buffers have been handed back through the callback, which makes a
// following close possible.
MMRESULT waveOutReset(HWAVEOUT hwo) {
    OutCall open(Outputs(), hwo);
    return open ? open->device->Reset() : MMSYSERR_INVALHANDLE;
}

MMRESULT waveOutSetVolume(HWAVEOUT hwo, DWORD dwVolume) {
    OutCall open(Outputs(), hwo);
    if (!open)
        return MMSYSERR_INVALHANDLE;
    open->device->SetVolume(dwVolume);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutGetVolume(HWAVEOUT hwo, LPDWORD pdwVolume) {
    OutCall open(Outputs(), hwo);
    if (!open)
        return MMSYSERR_INVALHANDLE;
    if (!pdwVolume)
        return MMSYSERR_INVALPARAM;
    *pdwVolume = open->device->Volume();
    return MMSYSERR_NOERROR;
}

// The rate is 16.16 fixed point: 0x00010000 is normal speed, 0x00008000 half. Zero is refused
// because the device divides by the rate to find when a buffer ends.
MMRESULT waveOutSetPlaybackRate(HWAVEOUT hwo, DWORD dwRate) {
    OutCall open(Outputs(), hwo);
    if (!open)
        return MMSYSERR_INVALHANDLE;
    if (dwRate == 0)
        return MMSYSERR_INVALPARAM;
    open->device->SetRate(dwRate);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutGetPlaybackRate(HWAVEOUT hwo, LPDWORD pdwRate) {
    OutCall open(Outputs(), hwo);
    if (!open)
        return MMSYSERR_INVALHANDLE;
    if (!pdwRate)
        return MMSYSERR_INVALPARAM;
    *pdwRate = open->device->Rate();
    return MMSYSERR_NOERROR;
}

MMRESULT waveInOpen(LPHWAVEIN phwi, UINT uDeviceID, LPCWAVEFORMATEX pwfx, DWORD_PTR dwCallback,
                    DWORD_PTR dwInstance, DWORD fdwOpen) {
    return OpenDevice(Inputs(), reinterpret_cast<void**>(phwi), uDeviceID, pwfx, dwCallback, dwInstance,
                      fdwOpen, WIM_OPEN,
                      [](UINT id, const WAVEFORMATEX& f, Open<WaveInDevice>* open, MMRESULT* error) {
                          // As for output, a null source ends the open with the error MakeSource
                          // set.
                          auto source = WaveDevices::MakeSource(id, f, error);
                          if (!source)
                              return std::unique_ptr<WaveInDevice>();
                          return std::make_unique<WaveInDevice>(
                              std::move(source), f, [open](UINT message, WAVEHDR* header) {
                                  open->callback.Send(open, message, header);
                              });
                      });
}

MMRESULT waveInClose(HWAVEIN hwi) {
    return CloseDevice(Inputs(), hwi, WIM_CLOSE);
}

MMRESULT waveInPrepareHeader(HWAVEIN hwi, LPWAVEHDR pwh, UINT cbwh) {
    return InCall(Inputs(), hwi) ? Prepare(pwh, cbwh) : MMSYSERR_INVALHANDLE;
}

MMRESULT waveInUnprepareHeader(HWAVEIN hwi, LPWAVEHDR pwh, UINT cbwh) {
    return InCall(Inputs(), hwi) ? Unprepare(pwh, cbwh) : MMSYSERR_INVALHANDLE;
}

// Takes the same header checks as waveOutWrite. Buffers may be added before waveInStart; they wait
// in the queue until then.
MMRESULT waveInAddBuffer(HWAVEIN hwi, LPWAVEHDR pwh, UINT cbwh) {
    InCall open(Inputs(), hwi);
    if (!open)
        return MMSYSERR_INVALHANDLE;
    if (MMRESULT r = CheckQueued(pwh, cbwh))
        return r;
    return open->device->AddBuffer(pwh);
}

MMRESULT waveInStart(HWAVEIN hwi) {
    InCall open(Inputs(), hwi);
    return open ? open->device->Start() : MMSYSERR_INVALHANDLE;
}

MMRESULT waveInStop(HWAVEIN hwi) {
    InCall open(Inputs(), hwi);
    return open ? open->device->Stop() : MMSYSERR_INVALHANDLE;
}

MMRESULT waveInReset(HWAVEIN hwi) {
    InCall open(Inputs(), hwi);
    return open ? open->device->Reset() : MMSYSERR_INVALHANDLE;
}
