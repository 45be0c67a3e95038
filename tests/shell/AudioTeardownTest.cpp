// The controller torn down while everything of its audio runs: a volume fade and a key beep on the
// codec, and the ring tone looping on the media engine (null sink). Sanitizer-clean is the check.
#include <stdlib.h>

#include "AudioControllerFixture.h"
#include "fixtures/PumpUntil.h"
#include "LendingMediaWrapper.h"
#include "shell/PanelClasses.h"
#include "ToneSynth.h"
#include "WavFile.h"

TEST_F(AudioControllerTest, TeardownDuringAFadeABeepAndTheRingTone) {
    setenv("VELMORA_AUDIO_SINK", "null", 1);
    std::filesystem::create_directories(m_root / "ResidentFlash" / "VelmoraUI" / "Ring");
    ASSERT_TRUE(WavFile::Write((m_root / "ResidentFlash" / "VelmoraUI" / "Ring" / "Ring.wav").string(),
                               ToneSynth::Tone(16000, 880, 200, 0.5), 16000));
    IMediaEngine* engine = nullptr;
    ASSERT_EQ(CSRCreateMedia(&engine), S_OK);
    gui->m_pMediaWrapper = new LendingMediaWrapper(engine);
    gui->m_listPanel.Add(gui->m_pMediaWrapper, static_cast<int>(kMediaWrapperId));
    engine->Release(); // the media controller's now
    gui->OnRingTone(1, 0);
    ASSERT_TRUE(PumpUntil([&] { return Logged("----CM_EVENT_COMPLETE----"); })) << Log();
    gui->Codec()->SetMainVolume(30, TRUE);
    gui->Codec()->DuckAudio(TRUE, TRUE, TRUE, -1, 50);
    ASSERT_TRUE(gui->Codec()->codec_PlayBeep());
    ASSERT_TRUE(
        PumpUntil([&] { return gui->Codec()->GetAppliedMainVolume() < 30 && gui->Codec()->IsBeeping(); }));
    unsetenv("VELMORA_AUDIO_SINK");
    // TearDown deletes the controller now, with the tone looping, the fade running and the beep on.
}
