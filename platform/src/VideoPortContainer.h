// The video-port container of the DirectDraw object: one port (id 0) with two connections, an
// external-sync one first and the embedded-sync (CCIR 656) one after it.
#pragma once

#include "ComObject.h"
#include "ddvideo.h"
#include "DirectDrawFaults.h"

namespace velmora {

class VideoPortContainer final : public ComObject<IDDVideoPortContainer> {
public:
    VideoPortContainer() = default;

    HRESULT CreateVideoPort(DWORD dwFlags, LPDDVIDEOPORTDESC pDesc, IDirectDrawVideoPort** ppPort,
                            IUnknown* pOuter) override;
    HRESULT EnumVideoPorts(DWORD dwFlags, LPDDVIDEOPORTCAPS pCaps, LPVOID pContext,
                           LPDDENUMVIDEOCALLBACK pCallback) override;
    HRESULT GetVideoPortConnectInfo(DWORD dwPortId, LPDWORD pNumEntries,
                                    LPDDVIDEOPORTCONNECT pConnections) override;

    static constexpr DWORD kPortId = 0;
    static constexpr DWORD kMaxWidth = 1920;
    static constexpr DWORD kMaxHeight = 1088;

private:
    ~VideoPortContainer() override = default;

    DirectDrawLife life_;
};

} // namespace velmora
