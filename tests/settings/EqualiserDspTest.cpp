// The equaliser page over the real codec and the simulated AK7738: every band the page applies lands as
// its 30-byte peaking block at address 186 + 10 x band, byte for byte as the filter formula gives it at
// 48 kHz (computed here on its own), and a band edit writes only its own block.
#include <cmath>

#include "AudioPagesFixture.h"
#include "settings/PanelSettingAudioEQ.h"
#include "shell/RunAdvancing.h"
#include "sim/drivers/DeviceDrivers.h"

namespace {

const double kCentres[eq::kBands] = {32, 63, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};

// The peaking block: five coefficients, each as a high and a low 24-bit word, high byte first.
std::vector<uint8_t> Block(double f, double g, double q) {
    const double w = 6.2831852 * f / 48000, s = std::sin(w), c = std::cos(w);
    const double alpha = s / (2 * q), A = std::pow(10.0, g * 0.025), a0 = 1 + alpha / A;
    const double k[5] = {(1 - alpha * A) / a0, -2 * c / a0, -(1 - alpha / A) / a0, 2 * c / a0,
                         (1 + alpha * A) / a0};
    std::vector<uint8_t> out;
    for (double v : k) {
        double y = std::clamp(v * 16384, -32768.0, 32767.99998474);
        if (y < 0)
            y += 65536;
        y = std::clamp(y, 0.0, 65535.0);
        const double whole = std::floor(y);
        const uint32_t high = static_cast<uint32_t>(whole) * 256;
        const uint32_t low = static_cast<uint32_t>(std::clamp((y - whole) * 8388608 + 0.5, 0.0, 8388607.0));
        for (uint32_t word : {high, low})
            for (int shift : {16, 8, 0})
                out.push_back(static_cast<uint8_t>(word >> shift));
    }
    return out;
}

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
            EXPECT_EQ(Written(b), Block(kCentres[b], eq::PresetGains[t][b], eq::PresetQ[t][b]))
                << "preset " << t << " band " << b;
    }
}

TEST_F(EqualiserDspTest, ABandEditWritesOnlyItsBlockWithQOne) {
    page.SetEQType(eq::kClassical);
    page.HandleControlMSG(CPanelSettingAudioEQ::IDC_SETTING_SLI_EQ_BAND + 6, 5, 12, 0);
    EXPECT_EQ(Written(6), Block(2000, 6.5, 1.0));
    EXPECT_EQ(Written(5), Block(1000, eq::PresetGains[eq::kClassical][5], eq::PresetQ[eq::kClassical][5]))
        << "the other bands keep what the preset wrote";
}
