// A two-axis pad: balance across, fader up and down. A dot on a cross-hair shows the pair; the user
// drags the dot or taps one of the four edge arrows to step one value. Each change is reported with
// code 5 and the pair packed as balance << 16 | (fader & 0xFFFF).
#pragma once

#include "gui/ButtonGL.h"
#include "gui/ControlGL.h"
#include "gui/ImageGL.h"

class CBalanceFaderGL : public CControlGL {
public:
    static constexpr int kNotifyChanged = 5;
    static WPARAM Pack(int balance, int fader) {
        return (static_cast<DWORD>(balance) << 16) | (static_cast<DWORD>(fader) & 0xFFFF);
    }
    static int BalanceOf(int packed) { return static_cast<int16_t>(static_cast<DWORD>(packed) >> 16); }
    static int FaderOf(int packed) { return static_cast<int16_t>(static_cast<DWORD>(packed) & 0xFFFF); }

    CBalanceFaderGL();
    ~CBalanceFaderGL() override;

    BOOL IsReady() override;
    BOOL HitTest(const TouchPoint* pt) override;
    void SetEnable(BOOL bEnable) override;
    void SetPos(float x, float y, float z, BOOL bAnimated) override;
    void Render() override;
    BOOL OnTouchDown(const TouchPoint* pt) override;
    BOOL OnTouchUp(const TouchPoint* pt) override;
    BOOL OnTouchMove(const TouchPoint* pt) override;
    BOOL OnMessage(void*) override { return FALSE; }

    using CControlGL::Initialize;
    BOOL Initialize(int id, CControlGL* pParent, CTexManagerGL* pTexManager, CTextGL* pText);
    void SetMargin(int margin) { m_iMargin = margin; }
    void SetRanges(int balanceMin, int balanceMax, int faderMin, int faderMax);
    void SetValue(int balance, int fader, BOOL bNotify);
    void SetBalance(int balance) { SetValue(balance, m_iFader, FALSE); }
    void SetFader(int fader) { SetValue(m_iBalance, fader, FALSE); }

    int GetBalance() const { return m_iBalance; }
    int GetFader() const { return m_iFader; }
    BOOL IsChanged() const { return m_bChanged; }
    const CImageGL& GetDot() const { return m_imgDot; }
    CButtonGL& GetArrow(int i) { return *m_arrows[i]; }
    enum Arrow { kUp = 0, kDown = 1, kRight = 2, kLeft = 3 };

private:
    CImageGL m_icoUp, m_icoDown, m_icoRight, m_icoLeft;
    CButtonGL m_btnUp, m_btnDown, m_btnRight, m_btnLeft;
    CImageGL m_imgDot;
    CImageGL m_imgLineH;
    CImageGL m_imgLineV;
    CButtonGL* m_arrows[4] = {&m_btnUp, &m_btnDown, &m_btnRight, &m_btnLeft};
    BOOL m_bChanged = FALSE;
    BOOL m_bOnArrow = FALSE;
    BOOL m_bPadEnabled = TRUE;
    int m_iBalanceMin = -10, m_iFaderMin = -10, m_iBalanceMax = 10, m_iFaderMax = 10;
    int m_iBalance = 0, m_iFader = 0;
    int m_iMargin = 0;
};
