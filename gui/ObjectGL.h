// The root of everything drawn on screen: an animated transform, alpha, size and colour, a position in
// the toolkit's coordinates (centre origin, y up) with the screen rectangle it gives (top-left origin,
// y down), and a keyframe path that plays one keyframe per drawn frame.
#pragma once

#include <GLES/gl.h>

#include "TouchPoint.h"
#include "TransformGL.h"
#include "windows.h"

class CTexManagerGL;

class CObjectGL {
public:
    CObjectGL() = default;
    virtual ~CObjectGL();
    CObjectGL(const CObjectGL&) = delete;
    CObjectGL& operator=(const CObjectGL&) = delete;

    virtual void RunAnimation(int animationId, CObjectGL* pZoomTarget);
    virtual void SetAlpha(float fAlpha, BOOL bAnimated);
    virtual BOOL IsReady();
    virtual BOOL IsAnimationDone();
    virtual void InheritParentAlpha();
    virtual BOOL HitTest(const TouchPoint* pt);
    virtual void SetEnable(BOOL bEnable);
    virtual void SetParent(CObjectGL* pParent);
    virtual void SetTexManager(CTexManagerGL* pTexManager);
    virtual void SetVisible(BOOL bVisible, BOOL bAnimated);
    virtual void SetPos(float x, float y, float z, BOOL bAnimated);
    virtual void SetColor(const float rgba[4], BOOL bAnimated);
    virtual void SetLightColor(const float rgba[4]);
    virtual void Render() = 0;

    void LoadAnimatePath(const TransformGL* pPath, unsigned count, BOOL bReplace);
    void SetAnimationFrameCount(int n) { m_nFrameCount = n > 0 ? n : 1; }
    int GetAnimationFrameCount() const { return m_nFrameCount; }
    void AnimateTransformTo(const TransformGL& tf);
    void SetTransform(const TransformGL& tf);
    void SetDefaultTransform(const TransformGL& tf);
    void GetTransform(TransformGL& out) const { out = m_tfCurrent; }
    void GetTargetTransform(TransformGL& out) const { out = m_tfTarget; }
    void SetScale(float sx, float sy, float sz, BOOL bAnimated);
    void SetUniformScale(float s) { SetScale(s, s, s, FALSE); }
    void SetSize(const int size[2], BOOL bAnimated) { SetSizeWH(size[0], size[1], bAnimated); }
    void SetSizeWH(int w, int h, BOOL bAnimated);
    void GetSize(int out[2]) const;
    void GetScaledSize(int out[2]) const;
    void SetOriginPos(float x, float y, float z, BOOL bAnimated);
    float GetOriginPosX() const { return m_fOriginX; }
    float GetOriginPosY() const { return m_fOriginY; }
    float GetOriginPosZ() const { return m_fOriginZ; }
    float GetPosX() const { return m_fPosX; }
    float GetPosY() const { return m_fPosY; }
    float GetPosZ() const { return m_fPosZ; }
    void GetScreenRect(RECT& out) const { out = m_rcScreen; }
    BOOL IsOnScreen() const;
    BOOL IsFullyOnScreen() const;
    BOOL IsVisible() const { return m_bVisible; }
    BOOL IsEnabled() const { return m_bEnabled; }
    BOOL IsDrawEnabled() const { return m_bDrawEnable; }
    void SetDrawEnable(BOOL bEnable) { m_bDrawEnable = bEnable; }
    void SetBrightness(float f) { m_fBrightness = f; }
    float GetBrightness() const { return m_fBrightness; }
    float GetAlpha() const { return m_fAlpha; }
    void EnableLighting(BOOL bEnable) { m_bLighting = bEnable; }
    void SetJoinParentAnimation(BOOL bJoin) { m_bJoinParentAnimation = bJoin; }
    BOOL IsJoinParentAnimation() const { return m_bJoinParentAnimation; }
    CTexManagerGL* GetTexManager() const { return m_pTexManager; }
    CObjectGL* GetParent() const { return m_pParent; }
    void AddHoldFrames(int n) { m_nHoldFrames += n; }
    int GetLastAnimationId() const { return m_idLastAnimation; }
    // The keyframe path as loaded, and the next keyframe to play.
    int GetAnimatePathCount() const { return m_nAnimateCount; }
    unsigned GetAnimatePathCursor() const { return m_uAnimateCursor; }
    const TransformGL* GetAnimatePath() const { return m_pAnimatePath; }

    // Texture coordinates of a picture of picW x picH lying at texel 0 of a texW x texH texture.
    void SetTextureCoords(int picW, int picH, int texW, int texH, float uScale, float vScale);

    void ApplyTransform();
    void EndAnimationFrame() { m_bPathDone = m_bAnimationDone = !m_bAnimating; }
    void StepAnimation();

    // The screen the toolkit lays out on, in window pixels.
    static int GetScreenW();
    static int GetScreenH();

    // Test seam: while set, called for each visible object as it is drawn, its GL matrix applied
    // (layout checks read what is drawn where). Not called for objects only stepped.
    using DrawProbe = void (*)(const CObjectGL* pObject);
    static void SetDrawProbe(DrawProbe probe);

protected:
    // Steps of ApplyTransform; each answers whether its part has come to rest.
    BOOL StepTransform();
    BOOL StepAlpha();
    BOOL StepSize();
    BOOL StepColor();
    void ComputeScreenRect(float x, float y);
    TransformGL RestTransform() const;

    CTexManagerGL* m_pTexManager = nullptr;
    TransformGL* m_pAnimatePath = nullptr;
    int m_nAnimateCount = 0;
    unsigned m_uAnimateCursor = 0;
    TransformGL m_tfCurrent;
    TransformGL m_tfStart;
    TransformGL m_tfTarget;
    TransformGL m_tfDefault;
    GLfloat* m_pVertexBuffer = nullptr;
    GLfloat* m_pTexCoordBuffer = nullptr;
    GLfloat* m_pVertexData = nullptr;
    BOOL m_bAnimating = FALSE;
    BOOL m_bPathDone = TRUE;
    BOOL m_bAnimationDone = TRUE;
    BOOL m_bDrawEnable = TRUE;
    int m_nHoldFrames = 0;
    BOOL m_bLighting = FALSE;
    BOOL m_bOriginRecorded = FALSE;
    BOOL m_bApplyScale = TRUE;
    float m_fAlpha = 1.0f;
    float m_fTargetAlpha = 1.0f;
    float m_fRememberedAlpha = 1.0f;
    float m_fScaleX = 1.0f;
    float m_fScaleY = 1.0f;
    float m_fScaleZ = 1.0f;
    float m_fBrightness = 1.0f;
    float m_fPosX = 0.0f;
    float m_fPosY = 0.0f;
    float m_fPosZ = 0.0f;
    float m_fOriginX = 0.0f;
    float m_fOriginY = 0.0f;
    float m_fOriginZ = 0.0f;
    RECT m_rcOwn = {};
    RECT m_rcScreen = {};
    int m_iWidth = 0;
    int m_iHeight = 0;
    int m_iStartWidth = 0;
    int m_iStartHeight = 0;
    int m_iTargetWidth = 0;
    int m_iTargetHeight = 0;
    BOOL m_bVisible = TRUE;
    BOOL m_bEnabled = TRUE;
    BOOL m_bJoinParentAnimation = TRUE;
    CObjectGL* m_pParent = nullptr;
    BOOL m_bSizeChanging = FALSE;
    TouchPoint m_ptTouchDown;
    float m_fColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float m_fTargetColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float m_fStartColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float m_fLightColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_fParentAlpha = 1.0f;
    int m_nFrameCount = 15;
    int m_idLastAnimation = 0;
    CObjectGL* m_pZoomTarget = nullptr;
};
