// One overlay surface of a single colour over the primary, shown where a test asks.
#pragma once

#include <gtest/gtest.h>

#include "ddraw.h"

class TestOverlay {
public:
    TestOverlay(DWORD width, DWORD height) {
        EXPECT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
        DDSURFACEDESC desc = {};
        desc.dwSize = sizeof desc;
        desc.dwFlags = DDSD_CAPS;
        desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
        EXPECT_EQ(dd->CreateSurface(&desc, &primary, nullptr), DD_OK);
        // The description is reused: the primary was made without a size, while the overlay needs
        // its own width and height.
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        desc.dwWidth = width;
        desc.dwHeight = height;
        desc.ddsCaps.dwCaps = DDSCAPS_OVERLAY;
        EXPECT_EQ(dd->CreateSurface(&desc, &overlay, nullptr), DD_OK);
    }
    // The overlay is hidden while the primary it lies over still exists, and both surfaces go
    // before the DirectDraw object that made them.
    ~TestOverlay() {
        if (overlay) {
            overlay->UpdateOverlay(nullptr, primary, nullptr, DDOVER_HIDE, nullptr);
            overlay->Release();
        }
        if (primary)
            primary->Release();
        if (dd)
            dd->Release();
    }
    // A copy would release the same three interfaces a second time.
    TestOverlay(const TestOverlay&) = delete;
    TestOverlay& operator=(const TestOverlay&) = delete;

    // Fills r (null: all) with a premultiplied B, G, R, A pixel value.
    HRESULT Fill(DWORD value, RECT* r = nullptr) {
        DDBLTFX fx = {};
        fx.dwSize = sizeof fx;
        fx.dwFillColor = value;
        return overlay->Blt(r, nullptr, nullptr, DDBLT_COLORFILL, &fx);
    }
    // The null source rectangle stands for the whole overlay, which is shown at the given place on
    // the primary.
    HRESULT Show(RECT at) {
        return overlay->UpdateOverlay(nullptr, primary, &at, DDOVER_SHOW | DDOVER_ALPHASRC, nullptr);
    }
    HRESULT Hide() { return overlay->UpdateOverlay(nullptr, primary, nullptr, DDOVER_HIDE, nullptr); }

    // Open for tests to use, but owned here: the destructor releases whichever of them is not
    // null.
    IDirectDraw* dd = nullptr;
    IDirectDrawSurface* primary = nullptr;
    IDirectDrawSurface* overlay = nullptr;
};
