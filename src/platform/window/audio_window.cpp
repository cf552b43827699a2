// The window's sound: the speaker's tone as a square wave through SDL audio, opened at the first
// beep; silent when no sound server or card is there.
#include <SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/window/window.h"

namespace plat {
namespace {

constexpr double kTopsParSeconde = 1193182.0 / 65536.0;
// Twice the highest tone played and more: a square wave above half the sampling rate would play
// as a lower tone that the speaker never gave (15 kHz sampled at 22 050 Hz sounds at 7 kHz).
constexpr int kFrequenceEchantillons = 44100;
constexpr int16_t kAmplitude = 2500;
constexpr double kSecondesMax = 5.0;

enum class Audio { PasEssaye, Ouvert, Indisponible };
Audio audio = Audio::PasEssaye;
SDL_AudioDeviceID peripherique = 0;

// Whether a sound server or a sound card is there to play to. Without one, SDL's fallback to
// ALSA fills standard error with the sound library's complaints: the beep is silent instead.
// A user who names an SDL audio driver gets it tried in any case.
bool sonPresent() {
    if (std::getenv("SDL_AUDIODRIVER") != nullptr || std::getenv("PULSE_SERVER") != nullptr)
        return true;
    struct stat s {};
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run != nullptr)
        for (const char* prise : {"/pulse/native", "/pipewire-0"})
            if (stat((std::string(run) + prise).c_str(), &s) == 0) return true;
    return stat("/dev/snd", &s) == 0 && S_ISDIR(s.st_mode);
}

bool ouvrirAudio() {
    if (audio == Audio::PasEssaye) {
        audio = Audio::Indisponible;
        if (!sonPresent()) return false;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        SDL_AudioSpec voulu{};
        voulu.freq = kFrequenceEchantillons;
        voulu.format = AUDIO_S16SYS;
        voulu.channels = 1;
        voulu.samples = 512;
        SDL_AudioSpec obtenu{};
        peripherique = SDL_OpenAudioDevice(nullptr, 0, &voulu, &obtenu, 0);
        if (peripherique == 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        SDL_PauseAudioDevice(peripherique, 0);
        audio = Audio::Ouvert;
    }
    return audio == Audio::Ouvert;
}

} // namespace

std::vector<int16_t> windowTone(uint16_t divisor, uint16_t ticks) {
    double frequence = 1193182.0 / (divisor == 0 ? 65536.0 : divisor);
    if (frequence < 20.0 || frequence > 15000.0) return {}; // nothing to hear
    // At most a few seconds are queued at once: a beep of an hour would otherwise take 317 MB.
    double secondes = std::min(ticks / kTopsParSeconde, kSecondesMax);
    size_t echantillons = static_cast<size_t>(secondes * kFrequenceEchantillons);
    std::vector<int16_t> onde(echantillons);
    double demiPeriode = kFrequenceEchantillons / frequence / 2.0;
    for (size_t i = 0; i < echantillons; ++i)
        onde[i] = static_cast<size_t>(static_cast<double>(i) / demiPeriode) % 2 == 0 ? kAmplitude
                                                                                     : -kAmplitude;
    return onde;
}

void windowBeep(uint16_t divisor, uint16_t ticks) {
    if (!ouvrirAudio()) return;
    const std::vector<int16_t> onde = windowTone(divisor, ticks);
    if (onde.empty()) return;
    SDL_ClearQueuedAudio(peripherique);
    SDL_QueueAudio(peripherique, onde.data(), static_cast<Uint32>(onde.size() * sizeof(int16_t)));
}

void windowSilence() {
    if (audio == Audio::Ouvert) SDL_ClearQueuedAudio(peripherique);
}

unsigned windowAudioQueued() {
    return audio == Audio::Ouvert ? SDL_GetQueuedAudioSize(peripherique) : 0;
}

void windowAudioClose() {
    if (audio == Audio::Ouvert) {
        SDL_CloseAudioDevice(peripherique);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    peripherique = 0;
    audio = Audio::PasEssaye;
}

} // namespace plat
