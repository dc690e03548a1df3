// An SDL2 audio device with an exact clock, for measuring the desktop
// program's sound as a listener hears it. Preloaded (LD_PRELOAD) into
// `tovik`, it takes over SDL's queued-audio calls: the queue is played by a
// thread that takes one 512-sample period every 512 / 22,500 s exactly (on
// absolute deadlines of the monotonic clock), whatever the host's sound
// hardware does or lacks. From the first period that holds sound on, it
// records what it plays and the queue's depth before every period, and after
// TOVIK_MEASURE_SECONDS of that (30 by default) writes them next to
// TOVIK_MEASURE_OUT:
//   <out>.raw    the played stream, signed 16-bit little-endian at 22,500 Hz,
//                silence included where the queue ran dry
//   <out>.txt    one line per period: depth in samples before it, then 1 if
//                it found fewer than 512 samples (an underrun)
// Build: g++ -O2 -shared -fPIC -o exact_audio.so exact_audio.cpp -lpthread
#include <SDL2/SDL.h>

#include <time.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kRate = 22500;
constexpr int kPeriod = 512;
constexpr SDL_AudioDeviceID kDevice = 77;

struct Device {
    std::mutex lock;
    std::deque<int16_t> queue;
    bool open = false;
    bool paused = true;
    bool started = false;  // a sample has been queued
    bool sounding = false;  // a period with sound has been played
    std::vector<int16_t> played;
    std::vector<std::pair<int, int>> periods;  // depth before, underrun
    std::thread thread;
    std::atomic<bool> stop{false};
    bool written = false;
};

Device& TheDevice() {
    static Device* device = new Device;  // never destroyed: the thread may outlive main
    return *device;
}

void Write() {
    Device& d = TheDevice();
    const char* out = std::getenv("TOVIK_MEASURE_OUT");
    if (out == nullptr || d.written) return;
    d.written = true;
    const std::string base(out);
    if (std::FILE* raw = std::fopen((base + ".raw").c_str(), "wb")) {
        std::fwrite(d.played.data(), 2, d.played.size(), raw);
        std::fclose(raw);
    }
    if (std::FILE* txt = std::fopen((base + ".txt").c_str(), "w")) {
        for (const auto& [depth, underrun] : d.periods) std::fprintf(txt, "%d %d\n", depth, underrun);
        std::fclose(txt);
    }
    std::fprintf(stderr, "exact_audio: %zu periods written to %s.*\n", d.periods.size(), out);
}

void Play() {
    Device& d = TheDevice();
    const char* secondsText = std::getenv("TOVIK_MEASURE_SECONDS");
    const long long wanted = static_cast<long long>(secondsText ? std::atof(secondsText) : 30.0) * kRate / kPeriod;
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    const long long origin = start.tv_sec * 1000000000LL + start.tv_nsec;
    for (long long k = 1; !d.stop; ++k) {
        // Period k ends exactly k × 512 / 22,500 s after the start.
        const long long due = origin + k * kPeriod * 1000000000LL / kRate;
        timespec until{static_cast<time_t>(due / 1000000000LL), static_cast<long>(due % 1000000000LL)};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) != 0) {
        }
        std::lock_guard<std::mutex> guard(d.lock);
        if (d.paused || !d.started) continue;
        const int depth = static_cast<int>(d.queue.size());
        const int n = depth < kPeriod ? depth : kPeriod;
        for (int i = 0; i < n && !d.sounding; ++i) d.sounding = d.queue[static_cast<std::size_t>(i)] != 0;
        if (!d.sounding) {
            d.queue.erase(d.queue.begin(), d.queue.begin() + n);
            continue;
        }
        d.periods.emplace_back(depth, n < kPeriod ? 1 : 0);
        d.played.insert(d.played.end(), d.queue.begin(), d.queue.begin() + n);
        d.played.insert(d.played.end(), static_cast<std::size_t>(kPeriod - n), 0);
        d.queue.erase(d.queue.begin(), d.queue.begin() + n);
        if (static_cast<long long>(d.periods.size()) == wanted) Write();
    }
}

}  // namespace

extern "C" {

SDL_AudioDeviceID SDL_OpenAudioDevice(const char*, int, const SDL_AudioSpec* desired, SDL_AudioSpec* obtained, int) {
    Device& d = TheDevice();
    if (desired == nullptr || desired->freq != kRate || desired->channels != 1 || desired->format != AUDIO_S16LSB) {
        std::fprintf(stderr, "exact_audio: only 22,500 Hz signed 16-bit mono is played\n");
        return 0;
    }
    if (obtained != nullptr) *obtained = *desired;
    std::lock_guard<std::mutex> guard(d.lock);
    d.queue.clear();
    d.open = true;
    d.paused = true;  // as SDL: a new device starts paused
    if (!d.thread.joinable()) d.thread = std::thread(Play);
    return kDevice;
}

void SDL_PauseAudioDevice(SDL_AudioDeviceID, int pause) {
    std::lock_guard<std::mutex> guard(TheDevice().lock);
    TheDevice().paused = pause != 0;
}

int SDL_QueueAudio(SDL_AudioDeviceID id, const void* data, Uint32 len) {
    Device& d = TheDevice();
    std::lock_guard<std::mutex> guard(d.lock);
    if (id != kDevice || !d.open) return SDL_SetError("exact_audio: no such device");
    const auto* samples = static_cast<const int16_t*>(data);
    d.queue.insert(d.queue.end(), samples, samples + len / 2);
    d.started = true;
    return 0;
}

Uint32 SDL_GetQueuedAudioSize(SDL_AudioDeviceID) {
    std::lock_guard<std::mutex> guard(TheDevice().lock);
    return static_cast<Uint32>(TheDevice().queue.size() * 2);
}

void SDL_ClearQueuedAudio(SDL_AudioDeviceID) {
    std::lock_guard<std::mutex> guard(TheDevice().lock);
    TheDevice().queue.clear();
}

void SDL_CloseAudioDevice(SDL_AudioDeviceID) {
    std::lock_guard<std::mutex> guard(TheDevice().lock);
    TheDevice().open = false;
    TheDevice().queue.clear();
}

}  // extern "C"
