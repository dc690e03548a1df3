// An SDL2 audio device with an exact clock, for measuring the desktop
// program's sound as a listener hears it. Preloaded (LD_PRELOAD) into
// `tovik`, it takes over SDL's queued-audio calls: the queue is played by a
// thread that takes one 512-sample period every 512 / rate s exactly (on
// absolute deadlines of the monotonic clock), whatever the host's sound
// hardware does or lacks. The rate is the one asked for (22,500 Hz for the
// line machine); a program that lets the rate change (the exact board, which
// takes the device's own) gets TOVIK_MEASURE_RATE (48,000 by default), as a
// sound card would give its own. From the first period that holds sound on, it
// records what it plays and the queue's depth before every period, and after
// TOVIK_MEASURE_SECONDS of that (30 by default) writes them next to
// TOVIK_MEASURE_OUT:
//   <out>.raw    the played stream, signed 16-bit little-endian at the rate,
//                silence included where the queue ran dry
//   <out>.rate   the rate, in samples a second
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
    int rate = 22500;
    int generation = 0;  // opened at a new rate: the thread's timetable starts again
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
    if (std::FILE* rate = std::fopen((base + ".rate").c_str(), "w")) {
        std::fprintf(rate, "%d\n", d.rate);
        std::fclose(rate);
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
    const double seconds = secondsText ? std::atof(secondsText) : 30.0;
    long long origin = 0, wanted = 0;
    int rate = 0, generation = -1;
    for (long long k = 1; !d.stop; ++k) {
        {
            std::lock_guard<std::mutex> guard(d.lock);
            if (d.generation != generation) {
                generation = d.generation;
                rate = d.rate;
                wanted = static_cast<long long>(seconds * rate / kPeriod);
                timespec start{};
                clock_gettime(CLOCK_MONOTONIC, &start);
                origin = start.tv_sec * 1000000000LL + start.tv_nsec;
                k = 1;
            }
        }
        // Period k ends exactly k × 512 / rate s after the start.
        const long long due = origin + k * kPeriod * 1000000000LL / rate;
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

SDL_AudioDeviceID SDL_OpenAudioDevice(const char*, int, const SDL_AudioSpec* desired, SDL_AudioSpec* obtained,
                                      int allowedChanges) {
    Device& d = TheDevice();
    if (desired == nullptr || desired->freq <= 0 || desired->channels != 1 || desired->format != AUDIO_S16LSB) {
        std::fprintf(stderr, "exact_audio: only signed 16-bit mono is played\n");
        return 0;
    }
    int rate = desired->freq;
    if (allowedChanges & SDL_AUDIO_ALLOW_FREQUENCY_CHANGE) {
        const char* own = std::getenv("TOVIK_MEASURE_RATE");
        rate = own != nullptr && std::atoi(own) > 0 ? std::atoi(own) : 48000;
    }
    if (obtained != nullptr) {
        *obtained = *desired;
        obtained->freq = rate;
    }
    std::lock_guard<std::mutex> guard(d.lock);
    if (rate != d.rate || !d.thread.joinable()) {
        d.rate = rate;
        ++d.generation;
    }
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
