// The equaliser page: a band edit turns the curve into User and sends only that band, the wheel's tap,
// drag, snap and step, the preset applied when the wheel rests, the stored curve at start-up through
// timer 201 (a stray preset starting as Close), and the back button's two ways.
#include "settings/PanelSettingAudioEQ.h"
#include "AudioPagesFixture.h"
#include "settings/EqWheel.h"

namespace {

using P = CPanelSettingAudioEQ;
constexpr int kWheelY = 440; // inside the wheel zone, the lowest 120 px of the screen
// The page spans x from 186 to 800, so its middle is 186 + 307 = 493. That is the screen middle of
// 400 plus the 93 that Create passes to SetPos.
constexpr int kPageLeft = 186;

class SettingAudioEQTest : public AudioPagesTest {
protected:
    void Create() {
        page.Initialize(27, nullptr, &tex, nullptr, m_hWnd, nullptr, nullptr, nullptr, 0);
        page.SetAudioCodec(&codec);
        page.SetPos(93.0f, 0.0f, 0.0f, FALSE);
        page.SetVisible(TRUE, FALSE);
    }
    // Frames until the wheel rests (the preset at rest is applied in the frame that sees it).
    int RenderUntilRest() {
        // The limit of 200 frames ends the loop if the wheel never reaches its target, so a broken
        // step shows up as a failed check and not as a hang.
        int frames = 0;
        do {
            page.Render();
            ++frames;
        } while (page.GetWheelPos() != page.GetWheelTarget() && frames < 200);
        page.Render();
        return frames;
    }
    // The wheel's item at x pixels right of the middle, as a screen point.
    static TouchPoint WheelPoint(int x) { return {kPageLeft + (800 - kPageLeft) / 2 + x, kWheelY}; }
    // Draws off the band calls and leaves the preset calls in the codec's list, so a test can
    // check the two kinds separately and in either order.
    std::vector<CodecCall> Bands() { return codec.Take("band"); }
    // The expected calls are read from the tables at the moment of the call. That matters for
    // User, whose row is rewritten by a band edit.
    static std::vector<CodecCall> PresetCalls(int t) {
        std::vector<CodecCall> out;
        for (int b = 0; b < eq::kBands; ++b)
            out.push_back({"band", b, 0, eq::PresetGains[t][b], eq::PresetQ[t][b]});
        return out;
    }

    P page;
};

} // namespace

TEST(EqWheel, SnapsPastHalfAnItemToTheNextAndStepsTowardTheTarget) {
    // Items are 120 px apart, and exactly half way falls back to the item nearer the middle: 60
    // gives 0, and -300, midway between -240 and -360, gives -240. Results are held within -480
    // and 480, so 539 gives 480.
    struct Snap {
        int v, want;
    } snaps[] = {{61, 120},  {60, 0},      {-61, -120}, {-60, 0},     {181, 240},
                 {179, 120}, {-300, -240}, {539, 480},  {-700, -480}, {0, 0}};
    for (const Snap& c : snaps)
        EXPECT_EQ(eq_wheel::Snap(c.v), c.want) << c.v;
    // The rows show three speeds. Within 10 px the wheel lands on the target, below 240 px it
    // moves 10 a frame, and from there on an eighth of the distance, capped at 120: 240 gives 30,
    // 300 gives 37, and 2000 gives 120 instead of 250.
    struct Step {
        int pos, target, want;
    } steps[] = {{0, 10, 10},  {0, -10, -10},  {0, 11, 10},      {0, -15, -10},   {0, 300, 37}, {0, 239, 10},
                 {0, 240, 30}, {0, 2000, 120}, {0, -2000, -120}, {470, 480, 480}, {100, 95, 95}};
    for (const Step& c : steps)
        EXPECT_EQ(eq_wheel::Step(c.pos, c.target), c.want) << c.pos << "->" << c.target;
    // Preset i rests at 480 - 120 * i, so preset 0 is at 480 and preset 8 at -480.
    EXPECT_EQ(eq_wheel::OffsetOf(0), 480);
    EXPECT_EQ(eq_wheel::OffsetOf(8), -480);
}

TEST_F(SettingAudioEQTest, MovingABandTurnsTheShownPresetIntoUserAndSendsOnlyThatBand) {
    Create();
    page.SetEQType(eq::kRock);
    // Choosing Rock may itself reach the codec; those calls are dropped here so the list below
    // holds just what the band edit sends.
    codec.Take();
    page.HandleControlMSG(P::IDC_SETTING_SLI_EQ_BAND + 3, 5, 2, 0);
    EXPECT_EQ(Data().iEQType, eq::kUser);
    EXPECT_EQ(Bands(), (std::vector<CodecCall>{{"band", 3, 0, eq::GainPerPosition[2], 1.0f}}));
    EXPECT_TRUE(codec.Take("preset").empty());
    // The shown Rock curve becomes the User curve, with band 3 alone going from 11 to 2. The loop
    // checks positions, stored bytes, sliders and gains together, because they must not drift
    // apart.
    const BYTE rock[eq::kBands] = {7, 11, 11, 11, 11, 7, 1, 11, 13, 7};
    for (int b = 0; b < eq::kBands; ++b) {
        const int want = b == 3 ? 2 : rock[b];
        EXPECT_EQ(eq::PresetPositions[eq::kUser][b], want) << b;
        EXPECT_EQ(Data().iGEQ[b], want) << "every stored byte follows the shown curve, band " << b;
        EXPECT_EQ(page.GetBandSlider(b).GetValue(), want) << b;
        EXPECT_FLOAT_EQ(eq::PresetGains[eq::kUser][b], eq::GainPerPosition[want]) << b;
    }
    EXPECT_EQ(page.GetWheelTarget(), eq_wheel::OffsetOf(eq::kUser));
    RenderUntilRest();
    EXPECT_TRUE(Bands().empty()) << "the wheel turns to User without applying it again";
    EXPECT_EQ(Clicks(), 1);
}

TEST_F(SettingAudioEQTest, DraggingABandSendsOneBlockPerValue) {
    Create();
    CSliderGL& band = page.BandSlider(0);
    TouchPoint pt = Centre(band.GetThumb());
    page.OnTouchDown(&pt);
    for (int i = 0; i < 5; ++i) {
        // The y axis points down, so 14 px less per move raises the band. The number of values
        // passed depends on the slider's scale, hence a lower bound on the calls and no exact
        // count.
        pt.y -= 14;
        page.OnTouchMove(&pt);
    }
    page.OnTouchUp(&pt);
    const auto bands = Bands();
    ASSERT_GE(bands.size(), 3u);
    for (const CodecCall& c : bands) {
        EXPECT_EQ(c.a, 0);
        EXPECT_EQ(c.q, 1.0f);
    }
    EXPECT_GT(band.GetValue(), eq::kFlatPosition);
    // The last block sent must carry the gain of the position the thumb ends on, otherwise the
    // sound would differ from the picture after release.
    EXPECT_FLOAT_EQ(bands.back().gain, eq::GainPerPosition[band.GetValue()]);
}

TEST_F(SettingAudioEQTest, ATapRightOfTheMiddleTurnsOnePresetAndAppliesItAtRest) {
    Create();
    // One item right of the middle. From Close at 480 the target becomes 360, and at 10 px a frame
    // the wheel needs 12 frames to get there.
    TouchPoint pt = WheelPoint(120);
    Tap(page, pt);
    EXPECT_EQ(page.GetWheelTarget(), 360);
    EXPECT_TRUE(Bands().empty()) << "nothing applies while the wheel moves";
    RenderUntilRest();
    EXPECT_EQ(Data().iEQType, eq::kUser);
    EXPECT_EQ(codec.Take("preset"), (std::vector<CodecCall>{{"preset", 1}}));
    EXPECT_EQ(Bands(), PresetCalls(eq::kUser));
    page.Render();
    EXPECT_TRUE(Bands().empty()) << "applied once";
}

TEST_F(SettingAudioEQTest, ADragSnapsToTheNearestPresetAndATapRightAfterItIsIgnored) {
    Create();
    // 61 px past a preset goes on to the next one, 60 px comes back.
    struct Case {
        // With start 480 and a drag of -181 the wheel stands at 299, one past the half-way point
        // of 300, and so goes on to 240 and not back to 360.
        int start, dx, target;
    } cases[] = {{360, 61, 480}, {360, 60, 360}, {-360, -61, -480}, {-360, -60, -360}, {480, -181, 240}};
    for (const Case& c : cases) {
        page.SetWheelTarget(static_cast<float>(c.start), FALSE);
        TouchPoint pt = WheelPoint(0);
        page.OnTouchDown(&pt);
        pt.x += c.dx;
        page.OnTouchMove(&pt);
        EXPECT_EQ(page.GetWheelTarget(), c.start + c.dx);
        page.OnTouchUp(&pt);
        EXPECT_EQ(page.GetWheelTarget(), c.target) << c.dx;
        RenderUntilRest();
        // Steps over the 500 ms after a drag, so the next case does not begin inside it.
        velmora::Clock::Advance(600);
    }
    // A tap within 500 ms of the last drag move is the drag's tail.
    TouchPoint pt = WheelPoint(0);
    page.OnTouchDown(&pt);
    pt.x -= 100;
    page.OnTouchMove(&pt);
    page.OnTouchUp(&pt);
    // The last case left the wheel at 240; dragging 100 left gives 140, which snaps to 120. If the
    // tap below counted, two items to the right would make the target -120.
    const int settled = page.GetWheelTarget();
    velmora::Clock::Advance(300);
    Tap(page, WheelPoint(240));
    EXPECT_EQ(page.GetWheelTarget(), settled);
    // Above the wheel zone nothing moves the wheel.
    velmora::Clock::Advance(600);
    // Row 360 is the border of the 120 px zone and already counts as outside it, so this drag must
    // leave the wheel alone.
    TouchPoint high{WheelPoint(0).x, 480 - 120};
    page.OnTouchDown(&high);
    high.x -= 200;
    page.OnTouchMove(&high);
    page.OnTouchUp(&high);
    EXPECT_EQ(page.GetWheelTarget(), settled);
}

TEST_F(SettingAudioEQTest, TheStoredCurveComesBackOnceTheCodecIsUp) {
    for (BYTE& b : Data().iGEQ)
        b = 0;
    Data().iGEQ[9] = 200; // a stray byte is flat
    Data().iEQType = eq::kUser;
    // The codec is brought up as not ready, so for the first 4 seconds the page may neither send
    // nor show the stored curve: band 0 stays flat although its stored byte is 0.
    codec.ready = FALSE;
    codec.IniCodec();
    Create();
    Advance(4000, 100);
    EXPECT_TRUE(codec.calls.empty()) << "the timer keeps trying while the codec is down";
    EXPECT_EQ(page.GetBandSlider(0).GetValue(), eq::kFlatPosition);
    codec.ready = TRUE;
    codec.IniCodec();
    Advance(1500, 100);
    auto bands = Bands();
    ASSERT_EQ(bands.size(), 10u);
    for (int b = 0; b < 9; ++b)
        EXPECT_FLOAT_EQ(bands[b].gain, -9.0f) << "position 0 is -9 dB, band " << b;
    EXPECT_FLOAT_EQ(bands[9].gain, 0.0f);
    // The stray 200 is replaced by the flat position 7 in the record as well, not just in what is
    // sent.
    EXPECT_EQ(Data().iGEQ[9], 7);
    EXPECT_EQ(page.GetWheelTarget(), 360);
    EXPECT_EQ(codec.Take("preset"), (std::vector<CodecCall>{{"preset", 1}}));
    Advance(3000, 100);
    EXPECT_TRUE(codec.calls.empty()) << "applied once, then the timer stops";
}

TEST_F(SettingAudioEQTest, AStoredPresetOutsideTheTablesStartsAsClose) {
    // Presets run from 0 to 8, so 9 is the first value past the tables. It is corrected to Close
    // in the record and then applied in full, one preset call and all bands, like a valid one.
    Data().iEQType = 9;
    codec.IniCodec();
    Create();
    Advance(1500, 100);
    EXPECT_EQ(Data().iEQType, eq::kClose);
    EXPECT_EQ(codec.Take("preset"), (std::vector<CodecCall>{{"preset", 0}}));
    EXPECT_EQ(Bands(), PresetCalls(eq::kClose));
    EXPECT_EQ(page.GetWheelTarget(), 480);
}

TEST_F(SettingAudioEQTest, BackReturnsToTheAudioPageOnlyWhenOpenedFromIt) {
    Create();
    // The first argument 1 marks the entry as coming from the audio page, whose panel number 2 is
    // what the back button then asks for.
    page.OnEnterPanel(1, 0, nullptr);
    page.HandleControlMSG(P::IDC_SETTING_BTN_EQ_BACK, 0, 0, 0);
    auto pages = Take(WM_MSG_SWITCH_PAGE);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].page->para, 2);
    EXPECT_EQ(pages[0].page->animationType, 0);
    // The mark is used up by the first back press; the second therefore takes the plain return to
    // the previous panel, as does an entry with 0.
    EXPECT_FALSE(page.IsFromAudioPage());
    page.HandleControlMSG(P::IDC_SETTING_BTN_EQ_BACK, 0, 0, 0);
    EXPECT_EQ(Take(WM_MSG_RETURN_TO_PREV_PANEL).size(), 1u);
    page.OnEnterPanel(0, 0, nullptr);
    page.HandleControlMSG(P::IDC_SETTING_BTN_EQ_BACK, 0, 0, 0);
    EXPECT_EQ(Take(WM_MSG_RETURN_TO_PREV_PANEL).size(), 1u);
    EXPECT_TRUE(Take(WM_MSG_SWITCH_PAGE).empty());
}

TEST_F(SettingAudioEQTest, ClassicalStaysEnglishInEveryLanguage) {
    Data().idLanguage = 17;
    Create();
    EXPECT_EQ(std::u16string(page.GetPresetButton(eq::kClassical).GetCaption()), u"Classical");
}
