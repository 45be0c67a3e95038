// CSRCreateMedia: GStreamer is set up once per process, on the first engine.
#include <gst/gst.h>

#include <mutex>

#include "csrmedia.h"
#include "MediaEngine.h"
#include "MediaFaults.h"
#include "MediaMonitor.h"
#include "windebug.h"

// Clears the output before anything can fail, so a caller that gets E_FAIL holds null.
HRESULT CSRCreateMedia(IMediaEngine** ppEngine) {
    if (!ppEngine)
        return E_POINTER;
    *ppEngine = nullptr;
    static std::once_flag once;
    static bool ready = false;
    // Concurrent first callers wait here until the setup ends. The outcome is kept for the life of
    // the process, so a failed start is not tried again.
    std::call_once(once, [] {
        GError* error = nullptr;
        ready = gst_init_check(nullptr, nullptr, &error);
        if (!ready) {
            OutputDebugStringA(("media engine: GStreamer did not start: " +
                                std::string(error ? error->message : "unknown reason") + "\r\n")
                                   .c_str());
            g_clear_error(&error);
        }
    });
    using velmora::MediaFaults;
    // The fault step is consulted only if GStreamer started. It may block while a stall is set, so
    // the log line below appears after the wait.
    HRESULT hr = ready && MediaFaults::Instance().Pass(MediaFaults::Step::Create) ? S_OK : E_FAIL;
    velmora::MediaMonitor::Instance().Log(std::string("CSRCreateMedia -> ") +
                                          (hr == S_OK ? "0x0" : "0x80004005"));
    if (hr == S_OK)
        *ppEngine = new velmora::MediaEngine();
    return hr;
}
