// The controller over the real media engine, on the real clock: generated tone files play to their
// end and the next follows, each through the engine's own events.
#include <cstdlib>

#include "fixtures/PumpUntil.h"
#include "GstWriter.h"
#include "MediaControllerFixture.h"

namespace media_test {
namespace {

class MediaControllerEngineTest : public MediaControllerTest {
protected:
    void SetUp() override {
        MediaControllerTest::SetUp();
        setenv("VELMORA_AUDIO_SINK", "null", 1);
        velmora::Clock::UseReal();
    }
    void TearDown() override {
        delete wrapper;
        wrapper = nullptr;
        if (real)
            real->Release();
        unsetenv("VELMORA_AUDIO_SINK");
        MediaControllerTest::TearDown();
    }
    // A tone of ms as a WAV file on the first USB drive.
    std::u16string Tone(const std::string& name, int ms) {
        std::string host = (m_root / "USB Disk" / name).string();
        int buffers = ms / 20;
        EXPECT_TRUE(mediacorpus::GstWriter::Run("audiotestsrc num-buffers=" + std::to_string(buffers) +
                                                " samplesperbuffer=882 ! audio/x-raw,rate=44100,channels=1 ! "
                                                "wavenc ! filesink location=\"" +
                                                host + "\""));
        return u"\\USB Disk\\" + velmora::Utf8ToUtf16(name);
    }
    IMediaEngine* real = nullptr;
};

TEST_F(MediaControllerEngineTest, AGeneratedFilePlaysToItsEndAndTheNextFollows) {
    ASSERT_TRUE(SUCCEEDED(CSRCreateMedia(&real)));
    library.files = {Tone("one.wav", 1500), Tone("two.wav", 1500)};
    wrapper = new TestMediaWrapper(real);
    wrapper->SetChildPanels(&main, &library, &device);
    wrapper->Initialize(0x2ffff, nullptr, &tex, nullptr, m_hWnd, nullptr, nullptr, nullptr, 0);
    wrapper->SetMediaTypeForTest(8);
    wrapper->OnMediaPlayerCommand(7, 0);
    ASSERT_TRUE(PumpUntil([&] { return wrapper->Playing() && main.status == CPanelMediaMain::STATUS_READY; }))
        << Log();
    EXPECT_EQ(main.title, "one");
    EXPECT_EQ(main.track, "1/2");
    // The end comes from the engine's position and its end of stream, the next file a second later.
    ASSERT_TRUE(PumpUntil([&] { return main.title == "two" && wrapper->Playing(); })) << Log();
    EXPECT_EQ(main.track, "2/2");
}

} // namespace
} // namespace media_test
