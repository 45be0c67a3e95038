// bench-phonebook [CARDS]: a simulated phone (the vCard corpus, 5,000 cards unless told) pairs with the
// adapter on the simulated host stack; the times printed are of its phonebook parsed by the stack and
// delivered as event 49, stored by the Bluetooth controller's SavePhonebook (its main panel taking the
// rows), read back by LoadStoredPhonebook, and a caller-name lookup of a number that is in no book. The
// data root is a temporary folder, removed at the end.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "base/AppConfig.h"
#include "bluetooth/BtAdapter.h"
#include "bluetooth/PanelBluetoothMain.h"
#include "bluetooth/PanelBluetoothWrapper.h"
#include "gui/TexManagerGL.h"
#include "KernelSegment.h"
#include "sim/bt/VCardCorpus.h"
#include "sim/frame/SimCli.h"
#include "sim/frame/SimulatorProcess.h"
#include "velmora/PlatformConfig.h"
#include "windebug.h"

namespace fs = std::filesystem;

namespace {

const char kPhone[] = "AB:CD:EF:12:34:56";

// Guards the three globals below it that OnEvent writes. WaitEvent holds it while it searches the
// events and gives it up while it sleeps.
std::mutex g_mutex;
std::condition_variable g_cv;
std::vector<std::pair<DWORD, int>> g_events;
BtRecordList<PhonebookContact>* g_phonebook = nullptr;
std::chrono::steady_clock::time_point g_phonebookAt;

// Keeps the event for WaitEvent and wakes it. The list pointer and arrival time are stored under
// the same lock and before the event is queued, so a wait that returns for the phonebook finds
// both set.
void OnEvent(DWORD id, int value, void* data, int) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (id == ZEL_BT_EVENT_PHONEBOOK_DOWNLOADED) {
        g_phonebook = static_cast<BtRecordList<PhonebookContact>*>(data);
        g_phonebookAt = std::chrono::steady_clock::now();
    }
    g_events.emplace_back(id, value);
    g_cv.notify_all();
}

// Takes the first event with this id, and with this value unless it is INT32_MIN, which matches
// any value. The search runs before the first sleep, so an event that came before the call still
// counts. False after two minutes without one.
bool WaitEvent(DWORD id, int value = INT32_MIN) {
    std::unique_lock<std::mutex> lock(g_mutex);
    return g_cv.wait_for(lock, std::chrono::minutes(2), [&] {
        for (auto& [i, v] : g_events)
            if (i == id && (value == INT32_MIN || v == value)) {
                // The entry stays in the vector with its id zeroed, so one event satisfies one
                // wait; a second wait for the same id needs another event.
                i = 0; // taken
                return true;
            }
        return false;
    });
}

// Runs one phone command of the simulator's command line in this process. {"add", ...} becomes
// {root, "phone", "add", ...}, which is why the error message names words[2].
bool Phone(const std::string& root, std::vector<std::string> words) {
    words.insert(words.begin(), {root, "phone"});
    std::ostringstream out, err;
    if (velmora::sim::SimCli::Run(words, out, err) == 0)
        return true;
    std::fprintf(stderr, "bench-phonebook: phone %s: %s", words[2].c_str(), err.str().c_str());
    return false;
}

double Ms(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The adapter brings the phone up; the download starts once hands-free is connected.
bool Download(const std::string& root, int cards, double* ms) {
    std::string corpus = root + "/phonebook.vcf";
    // The unnamed stream is destroyed at the end of this statement, which writes out and closes
    // the file before the phonebook command below is given its path.
    std::ofstream(corpus) << velmora::sim::VCardCorpus().Phonebook(cards);
    if (!Phone(root, {"add", kPhone, "Pixel", "--passkey", "424242"}) ||
        !Phone(root, {"phonebook", kPhone, corpus}))
        return false;
    // From here each request is followed by a wait for the event that answers it, and the next
    // request depends on that answer. A wait that times out ends the download with false.
    BT_Init(OnEvent, nullptr);
    if (!WaitEvent(ZEL_BT_EVENT_INIT_STATUS, 1))
        return false;
    BT_InquiryDevice(1);
    if (!WaitEvent(ZEL_BT_EVENT_INQUIRY_DEVICE))
        return false;
    BT_PairDevice(u"I0", 0);
    if (!WaitEvent(ZEL_BT_EVENT_PAIR_REQUEST))
        return false;
    // Pairing takes two calls: the first, with 0, brings the pair request, and this one, with 1,
    // goes on to the hands-free connection.
    BT_PairDevice(u"I0", 1);
    if (!WaitEvent(ZEL_BT_EVENT_HFP_CONNECT_STATE, 1))
        return false;
    // The time runs from just before the request to the moment OnEvent got the list, so the waking
    // of this thread is not counted.
    auto start = std::chrono::steady_clock::now();
    BT_DownloadPB(1);
    if (!WaitEvent(ZEL_BT_EVENT_PHONEBOOK_DOWNLOADED))
        return false;
    *ms = Ms(start, g_phonebookAt);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    int cards = argc > 1 ? std::atoi(argv[1]) : 5000;
    // atoi gives 0 for text that is no number, so such an argument ends here too.
    if (argc > 2 || cards < 1) {
        std::fprintf(stderr, "usage: bench-phonebook [CARDS]\n");
        return 2;
    }
    // The process id in the name keeps runs at the same time in separate folders.
    fs::path root = fs::temp_directory_path() / ("velmora-bench-pb-" + std::to_string(getpid()));
    fs::create_directories(root / "ResidentFlash" / "BT");
    velmora::Config().root = root.string();
    velmora::Config().headless = true;
    velmora::SetDebugToStderr(false);
    std::error_code ec;
    // A failed copy is left in ec and tested below, before the simulator is started.
    fs::copy_file(fs::read_symlink("/proc/self/exe", ec).parent_path() / "lib" / "wrenbt_sdk.so",
                  root / "ResidentFlash" / "BT" / "wrenbt_sdk.so", ec);
    velmora::sim::SimulatorProcess sim;
    std::string error;
    int rc = 1;
    double downloadMs = 0;
    // When ec is set, Start is not called and the copy's error is printed. Both failure branches
    // leave rc at 1 and still pass through the clean-up at the end.
    if (ec || !sim.Start(root.string(), &error)) {
        std::fprintf(stderr, "bench-phonebook: %s\n", ec ? ec.message().c_str() : error.c_str());
    } else if (!Download(root.string(), cards, &downloadMs)) {
        std::fprintf(stderr, "bench-phonebook: the phonebook did not arrive\n");
    } else {
        CAppConfig config;
        CTexManagerGL tex(nullptr, &config);
        CPanelBluetoothMain main;
        auto* wrapper = new CPanelBluetoothWrapper();
        wrapper->SetPanels(&main, nullptr, nullptr);
        wrapper->Initialize(0x4ffff, nullptr, &tex, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
        // The phone named as connected, as the device list does, and the download asked for.
        BtRecordList<BtDeviceRecord> paired;
        // The address is the one in kPhone, under which the simulated phone was added.
        paired.Add(BtDeviceRecord{u"P0", u"Pixel", u"AB:CD:EF:12:34:56", 1, 1, 0, 0, {}, 0});
        wrapper->OnBluetoothEvent(0, new BtAdapterEvent{ZEL_BT_EVENT_PAIRED_LIST, 0, &paired, 1, 0});
        main.RequestPhonebookReload();
        auto t0 = std::chrono::steady_clock::now();
        // Hands over the very list the stack delivered, with its count, so the time from t0 to t1
        // leaves out the parsing that downloadMs covers.
        wrapper->OnBluetoothEvent(0, new BtAdapterEvent{ZEL_BT_EVENT_PHONEBOOK_DOWNLOADED, 0, g_phonebook,
                                                        static_cast<DWORD>(g_phonebook->Count()), 0});
        auto t1 = std::chrono::steady_clock::now();
        int loaded = wrapper->LoadStoredPhonebook(wrapper->GetConnectedDevAddr());
        auto t2 = std::chrono::steady_clock::now();
        WCHAR name[32];
        const WCHAR* found = wrapper->LookupCallerName(u"+99999999999", name, 32);
        auto t3 = std::chrono::steady_clock::now();
        std::printf(
            "contacts: %zu (stored and loaded %d, rows %zu)\n"
            "parsed by the stack and delivered: %.1f ms\n"
            "SavePhonebook: %.1f ms\nLoadStoredPhonebook: %.1f ms\ncaller-name lookup (no match%s): %.2f ms\n"
            "parsed and stored: %.1f ms\nstored and loaded: %.1f ms\n",
            g_phonebook->Count(), loaded, main.ContactRows().size(), downloadMs, Ms(t0, t1), Ms(t1, t2),
            found ? ", found!" : "", Ms(t2, t3), downloadMs + Ms(t0, t1), Ms(t0, t2));
        // Deleted here, while the panel, texture manager and configuration it works with still
        // exist; they go at the end of this block.
        delete wrapper;
        // Success needs as many contacts loaded as were delivered and no name for the unknown
        // number: 4,999 loaded of 5,000 gives 1.
        rc = loaded == static_cast<int>(g_phonebook->Count()) && !found ? 0 : 1;
    }
    BT_DeInit();
    sim.Stop();
    velmora::KernelSegment::RemoveNamespace(root.string());
    fs::remove_all(root, ec);
    // _Exit neither flushes stdio nor runs destructors. Without this flush, results printed to a
    // pipe or file could be lost, and for the same reason the simulator is stopped and the folder
    // removed by hand above.
    std::fflush(stdout);
    std::_Exit(rc); // the adapter's threads live as long as the process
}
