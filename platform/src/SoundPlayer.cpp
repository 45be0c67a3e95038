/*
 * Plays a WAV file by loading it whole, queueing it in pieces on a wave output and leaving a
 * thread to wait until they come back. Play loads and checks the file before it takes m_order, so
 * a file refused up to then leaves the current sound playing. Under m_order it ends that sound,
 * opens the output and starts Run. The device's callback counts returned pieces; Run closes the
 * device and marks the sound over, which a synchronous Play waits for. Locks nest in the order
 * m_order, m_lock, the sound's mutex.
 */
#include "SoundPlayer.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <vector>

#include "HostFd.h"
#include "mmsystem.h"
#include "UnitPathWalk.h"
#include "velmora/PrivateFolder.h"
#include "velmora/UnitPath.h"
#include "velmora/WaveDevices.h"
#include "WaveOutDevice.h"
#include "WavHeader.h"
#include "winstring.h"

namespace velmora {

namespace {

// Sounds for prompts and notices; a file larger than this is not one.
constexpr size_t kMaxFileBytes = 64 << 20;
// Written in pieces, so a stop on a sound card waits for one piece at most.
constexpr DWORD kPiecesPerSecond = 10;

} // namespace

// Shared by Play, the sound's thread and m_sound. The pieces point into samples, and the device is
// given pointers to the pieces, so neither vector may be resized once playing starts. The mutex
// guards returned, stop and over.
struct SoundPlayer::Sound {
    std::string path;
    std::vector<BYTE> samples;
    std::vector<WAVEHDR> pieces;
    std::unique_ptr<WaveOutDevice> device;
    std::mutex mutex;
    std::condition_variable changed;
    size_t returned = 0;
    bool stop = false;
    bool over = false;
};

SoundPlayer& SoundPlayer::Instance() {
    static auto* player = new SoundPlayer; // sounds may still end while the program ends
    return *player;
}

void SoundPlayer::Record(const std::string& line) {
    // Both callers of Play and the sounds' own threads write lines, so one lock serves them all.
    static std::mutex recordLock;
    const std::string root = UnitPath::RootFolder();
    const std::string folder = root.empty() ? root : PrivateFolder::Ensure(root);
    if (folder.empty())
        return;
    std::lock_guard<std::mutex> g(recordLock);
    const std::string file = folder + "/sounds.log";
    std::ofstream(file, std::ios::app) << line << "\n";
    PrivateFolder::Restrict(file);
}

BOOL SoundPlayer::Refuse(const std::string& path, const char* reason) {
    Record("refused " + path + ": " + reason);
    return FALSE;
}

BOOL SoundPlayer::Play(const WCHAR* unitPath, UINT flags) {
    if (!unitPath) {
        Stop();
        return TRUE;
    }
    const std::string path = Utf16ToUtf8(unitPath);
    if (flags & (SND_MEMORY | SND_LOOP))
        return Refuse(path, "memory images and loops are not played");
    if ((flags & SND_NOSTOP) && !Idle())
        return Refuse(path, "another sound is playing");
    const UnitPathWalk::Entry file =
        UnitPathWalk::Walk(std::u16string_view(unitPath), UnitPathWalk::Last::Follow);
    if (!file.ok || !file.exists)
        return Refuse(path, "no such file");
    // The entry the walk checked: a link put in its place since is not followed.
    const HostFd fd = file.OpenFile(O_RDONLY);
    if (!fd.Valid())
        return Refuse(path,
                      errno == EACCES || errno == EISDIR || errno == ELOOP ? "not a file" : "cannot be read");
    struct stat st;
    if (fstat(fd.Get(), &st) != 0)
        return Refuse(path, "cannot be read");
    if (static_cast<uintmax_t>(st.st_size) > kMaxFileBytes)
        return Refuse(path, "too large");
    std::vector<BYTE> bytes;
    // The limit is passed again because the file may have grown since fstat.
    if (!HostFd::ReadFile(fd.Get(), kMaxFileBytes, &bytes))
        return Refuse(path, "cannot be read");
    const WavHeader::Result header = WavHeader::Parse(bytes.data(), bytes.size());
    if (header.error != WavHeader::Error::None)
        return Refuse(path, WavHeader::Describe(header.error));

    auto sound = std::make_shared<Sound>();
    sound->path = path;
    const auto begin = bytes.begin() + static_cast<std::ptrdiff_t>(header.dataOffset);
    sound->samples.assign(begin, begin + static_cast<std::ptrdiff_t>(header.dataSize));
    const DWORD block = header.format.nBlockAlign;
    // A tenth of a second in whole blocks, but at least one block, so that the loop below moves
    // on. At 22050 bytes a second and a block of 2, 2205 is rounded down to 2204.
    const DWORD piece =
        std::max<DWORD>(block, header.format.nAvgBytesPerSec / kPiecesPerSecond / block * block);
    for (size_t at = 0; at < sound->samples.size(); at += piece) {
        WAVEHDR h = {};
        h.lpData = reinterpret_cast<LPSTR>(sound->samples.data() + at);
        h.dwBufferLength = static_cast<DWORD>(std::min<size_t>(piece, sound->samples.size() - at));
        sound->pieces.push_back(h);
    }
    // The callback holds a plain pointer because the sound owns the device that holds the
    // callback; a shared_ptr here would be a cycle. It stays valid because Run destroys the device
    // while it still holds the sound.
    Sound* raw = sound.get();
    auto notify = [raw](UINT message, WAVEHDR*) {
        if (message != WOM_DONE)
            return;
        std::lock_guard<std::mutex> g(raw->mutex);
        ++raw->returned;
        raw->changed.notify_all();
    };

    std::unique_lock<std::mutex> order(m_order);
    // The sound before lets go of the output first: a sound card may take one stream only.
    EndCurrent();
    MMRESULT error = MMSYSERR_NOERROR;
    auto sink = WaveDevices::MakeSink(WaveDevices::kSoundPlayerDevice, header.format, &error);
    if (!sink)
        return Refuse(path, "no sound output");
    sound->device = std::make_unique<WaveOutDevice>(std::move(sink), header.format, notify);
    const WAVEFORMATEX& f = header.format;
    // Multiplied in 64 bits: 5,000,000 bytes times 1000 would not fit in 32.
    const auto ms = static_cast<unsigned long long>(header.dataSize) * 1000 / f.nAvgBytesPerSec;
    Record("play " + path + " " + std::to_string(f.nSamplesPerSec) + " " + std::to_string(f.nChannels) + " " +
           std::to_string(f.wBitsPerSample) + " " + std::to_string(ms));
    for (WAVEHDR& h : sound->pieces)
        sound->device->Write(&h);
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_sound = sound;
        m_thread = std::thread([sound] { Run(sound); });
    }
    // Released before the wait below, so that another Play or Stop can end this sound while the
    // caller is still blocked.
    order.unlock();
    if (!(flags & SND_ASYNC)) {
        std::unique_lock<std::mutex> s(sound->mutex);
        sound->changed.wait(s, [&] { return sound->over; });
    }
    return TRUE;
}

void SoundPlayer::Run(const std::shared_ptr<Sound>& sound) {
    std::unique_lock<std::mutex> s(sound->mutex);
    sound->changed.wait(s, [&] { return sound->stop || sound->returned == sound->pieces.size(); });
    // The count decides, not the stop flag: a stop that comes after the last piece has returned is
    // still recorded as "end".
    const bool stopped = sound->returned < sound->pieces.size();
    // The callback takes this mutex, so holding it while the device is closed and its driver
    // thread joined could deadlock.
    s.unlock();
    if (stopped)
        sound->device->Reset();
    sound->device.reset(); // joins the driver thread
    Record((stopped ? "stop " : "end ") + sound->path);
    s.lock();
    sound->over = true;
    sound->changed.notify_all();
}

void SoundPlayer::Stop() {
    std::lock_guard<std::mutex> order(m_order);
    EndCurrent();
}

void SoundPlayer::EndCurrent() {
    std::thread thread;
    {
        std::lock_guard<std::mutex> g(m_lock);
        if (m_sound) {
            std::lock_guard<std::mutex> s(m_sound->mutex);
            m_sound->stop = true;
            m_sound->changed.notify_all();
        }
        m_sound.reset();
        thread = std::move(m_thread);
    }
    // A sound that ended by itself also leaves a joinable thread, and assigning a new one over it
    // in Play would terminate the program. The join comes after m_lock is released, so Idle need
    // not wait for the device to close.
    if (thread.joinable())
        thread.join();
}

bool SoundPlayer::Idle() {
    std::lock_guard<std::mutex> g(m_lock);
    if (!m_sound)
        return true;
    std::lock_guard<std::mutex> s(m_sound->mutex);
    // A finished sound stays in m_sound until the next EndCurrent, so a set pointer alone does not
    // mean that it is playing.
    return m_sound->over;
}

} // namespace velmora

BOOL sndPlaySound(LPCWSTR lpszSoundName, UINT fuSound) {
    return velmora::SoundPlayer::Instance().Play(lpszSoundName, fuSound);
}
