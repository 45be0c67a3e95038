// The equaliser page over the real codec and the simulated AK7738: every band the page applies lands as
// its 30-byte peaking block at address 186 + 10 x band, byte for byte as the filter formula gives it at
// 48 kHz (computed on its own in PeakingBlock.h), and a band edit writes only its own block.
#include "AudioPagesFixture.h"
#include "PeakingBlock.h"
#include "settings/PanelSettingAudioEQ.h"
#include "shell/RunAdvancing.h"
#include "sim/drivers/DeviceDrivers.h"

namespace {

class EqualiserDspTest : public AudioPagesTest {
protected:
    void SetUp() override {
        AudioPagesTest::SetUp();
        m_port = velmora::sim::RegisterDeviceDrivers().aspPort.get();
        m_port->Ak7738().Reset();
        m_port->Ak7738().SetDeviceId(velmora::sim::Ak7738Chip::kDefaultId);
        m_port->FailTransfers(0);
        m_codec = std::make_unique<CAudioCodecAK7738>(nullptr, nullptr, 2);
        BOOL up = FALSE;
        RunAdvancing([&] { up = m_codec->IniCodec(); });
        ASSERT_TRUE(up);
        page.Initialize(27, nullptr, &tex, nullptr, m_hWnd, nullptr, nullptr, nullptr, 0);
        page.SetAudioCodec(m_codec.get());
    }
    void TearDown() override {
        m_codec.reset();
        AudioPagesTest::TearDown();
    }
    std::vector<uint8_t> Written(int band) {
        return m_port->Ak7738().Block(static_cast<uint16_t>(186 + 10 * band));
    }

    velmora::sim::AspPortDriver* m_port = nullptr;
    std::unique_ptr<CAudioCodecAK7738> m_codec;
    CPanelSettingAudioEQ page;
};

} // namespace

TEST_F(EqualiserDspTest, EveryPresetLandsAsTheFormulasBlocks) {
    for (int t : {eq::kPop, eq::kJazz, eq::kRock, eq::kElectronic, eq::kClose}) {
        page.SetEQType(t);
        for (int b = 0; b < eq::kBands; ++b)
            EXPECT_EQ(Written(b), PeakingBlock(kPeakingCentres[b], eq::PresetGains[t][b], eq::PresetQ[t][b]))
                << "preset " << t << " band " << b;
    }
}

TEST_F(EqualiserDspTest, ABandEditWritesOnlyItsBlockWithQOne) {
    page.SetEQType(eq::kClassical);
    page.HandleControlMSG(CPanelSettingAudioEQ::IDC_SETTING_SLI_EQ_BAND + 6, 5, 12, 0);
    EXPECT_EQ(Written(6), PeakingBlock(2000, 6.5, 1.0));
    EXPECT_EQ(Written(5),
              PeakingBlock(1000, eq::PresetGains[eq::kClassical][5], eq::PresetQ[eq::kClassical][5]))
        << "the other bands keep what the preset wrote";
}
