/*
 * Works out the pixel sizes of five panels from one set of screen metrics. For calls one helper
 * per panel, and Get runs For once on the screen's own metrics and keeps the result for the life
 * of the process. Inside a helper the order matters: content widths are derived from the menu
 * width and margin after those have been truncated to whole pixels.
 */
#include "SettingsLayoutGrid.h"

namespace {

// Each value truncates toward zero, as the panels were designed with.
int Scaled(float value, float scale) {
    return static_cast<int>(value * scale);
}

SettingsLayoutGrid::PinPad PinPadFor(const ScreenMetrics& m) {
    SettingsLayoutGrid::PinPad v{};
    v.offsetX = Scaled(30, m.scaleX);
    v.offsetY = Scaled(30, m.scaleX);
    v.menuWidth = Scaled(186, m.scaleX);
    v.margin = Scaled(12, m.scaleX);
    v.rowHeight = Scaled(72, m.scaleY);
    // On a 1024 x 600 screen scaleX is 1.28, so the menu is 238, the margin 15 and the content
    // 1024 - 30 - 238 = 756.
    v.contentWidth = m.width - 2 * v.margin - v.menuWidth;
    return v;
}

SettingsLayoutGrid::AdvancedSettings AdvancedFor(const ScreenMetrics& m) {
    SettingsLayoutGrid::AdvancedSettings v{};
    v.menuWidth = Scaled(186, m.scaleX);
    v.margin = Scaled(12, m.scaleX);
    v.rowHeight = Scaled(80, m.scaleY);
    // Unlike in PinPadFor, the scaled margin is multiplied by scaleX again: at 1024 wide, 786 - 30
    // * 1.28 = 747.6, cut to 747.
    v.contentWidth = static_cast<int>(static_cast<float>(m.width - v.menuWidth) -
                                      static_cast<float>(2 * v.margin) * m.scaleX);
    // Scaled again as well: at 1024 wide, 249 becomes 318, so three of these are wider than
    // contentWidth unless the screen is near 800 wide.
    v.contentThird = static_cast<int>(static_cast<float>(v.contentWidth / 3) * m.scaleX);
    v.scaledX22 = Scaled(22, m.scaleX);
    v.scaledX18 = Scaled(18, m.scaleX);
    v.scaledX14 = Scaled(14, m.scaleX);
    v.scaledY70 = Scaled(70, m.scaleY);
    return v;
}

SettingsLayoutGrid::Equalizer EqualizerFor(const ScreenMetrics& m) {
    SettingsLayoutGrid::Equalizer v{};
    v.offsetX = Scaled(30, m.scaleX);
    v.offsetY = Scaled(30, m.scaleX);
    v.menuWidth = Scaled(186, m.scaleX);
    v.margin = Scaled(12, m.scaleX);
    v.rowHeight = Scaled(72, m.scaleY);
    v.contentWidth = m.width - v.menuWidth;
    // The division drops the remainder: a content width of 786 gives bands of 78 and leaves 6
    // pixels over.
    v.bandWidth = v.contentWidth / 10;
    return v;
}

SettingsLayoutGrid::Factory FactoryFor(const ScreenMetrics& m) {
    SettingsLayoutGrid::Factory v{};
    v.menuWidth = Scaled(186, m.scaleX);
    v.contentWidth = m.width - v.menuWidth;
    v.contentThird = v.contentWidth / 3;
    return v;
}

SettingsLayoutGrid::RadioSettings RadioFor(const ScreenMetrics& m) {
    SettingsLayoutGrid::RadioSettings v{};
    v.menuWidth = Scaled(186, m.scaleX);
    v.margin = Scaled(12, m.scaleX);
    v.rowHeight = Scaled(72, m.scaleY);
    v.halfContentWidth = (m.width - 2 * v.margin - v.menuWidth) / 2;
    // The height is halved as an integer, but the result keeps its fraction: 600 high gives 300 -
    // 50 = 250.
    v.upperY = static_cast<float>(m.height / 2) - 40.0f * m.scaleY;
    return v;
}

} // namespace

SettingsLayoutGrid SettingsLayoutGrid::For(const ScreenMetrics& metrics) {
    SettingsLayoutGrid grid{};
    grid.pinPad = PinPadFor(metrics);
    grid.advanced = AdvancedFor(metrics);
    grid.equalizer = EqualizerFor(metrics);
    grid.factory = FactoryFor(metrics);
    grid.radio = RadioFor(metrics);
    return grid;
}

const SettingsLayoutGrid& SettingsLayoutGrid::Get() {
    static const SettingsLayoutGrid grid = For(ScreenMetrics::Get());
    return grid;
}
