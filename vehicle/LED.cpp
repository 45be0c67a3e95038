#include "LED.h"

CLED::CLED(BYTE red, BYTE green, BYTE blue, BYTE brightness, BOOL bAnimation, BOOL bFlag)
    : m_red(red), m_green(green), m_blue(blue), m_brightness(brightness), m_bAnimation(bAnimation),
      m_bFlag(bFlag) {}
