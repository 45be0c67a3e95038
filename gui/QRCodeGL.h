// Shows a byte string as a QR Code symbol: encoded once when initialised, drawn as an alpha texture of
// 4 x 4 pixels a module in the control's colour. It takes no input.
#pragma once

#include "ControlGL.h"
#include "QREncoder.h"
#include "QRImageGL.h"

class CQRCodeGL : public CControlGL {
public:
    static constexpr int kPixelsPerModule = 4;

    CQRCodeGL() = default;
    ~CQRCodeGL() override = default;

    // Encodes the NUL-terminated bytes, the version chosen to fit. TRUE even when they could not be
    // encoded: the control then has no picture and draws nothing. The device screen keeps level L.
    BOOL Initialize(int id, CControlGL* pParent, CTexManagerGL* pTexManager, const char* pszBytes,
                    int level = CQREncoder::LevelL);
    // The picture's width and height in pixels, 0 x 0 without one.
    void GetSize(int out[2]) const;
    const CQRImageGL& GetImage() const { return m_image; }

    void Render() override;
    BOOL OnTouchDown(const TouchPoint*) override { return FALSE; }
    BOOL OnTouchUp(const TouchPoint*) override { return FALSE; }
    BOOL OnTouchMove(const TouchPoint*) override { return FALSE; }
    BOOL OnMessage(void*) override { return FALSE; }

private:
    CQRImageGL m_image;
    int m_nImageWidth = 0;
    int m_nImageHeight = 0;
};
