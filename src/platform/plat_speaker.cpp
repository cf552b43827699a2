// The speaker: every beep is recorded (tests read the record). With the SDL window backend the
// tone is also played as a square wave through SDL audio; without audio it stays silent.
#include "platform/plat_speaker.h"

#include "platform/plat_backend.h"
#include "platform/plat_clock.h"

#include <algorithm>
#include <cstring>

#if VEK_HAVE_SDL
#include <SDL.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#endif

namespace plat {
namespace {

std::vector<Beep> enregistrement;

#if VEK_HAVE_SDL
constexpr int kFrequenceEchantillons = 22050;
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
        if (std::strcmp(backend().name, "sdl") != 0) return false;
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

void jouer(uint16_t divisor, uint16_t ticks) {
    if (!ouvrirAudio()) return;
    double frequence = 1193182.0 / (divisor == 0 ? 65536.0 : divisor);
    if (frequence < 20.0 || frequence > 15000.0) return; // nothing to hear
    // At most a few seconds are queued at once: a beep of an hour would otherwise take 158 MB.
    double secondes = std::min(ticks / kTicksPerSecond, kSecondesMax);
    size_t echantillons = static_cast<size_t>(secondes * kFrequenceEchantillons);
    std::vector<int16_t> onde(echantillons);
    double demiPeriode = kFrequenceEchantillons / frequence / 2.0;
    for (size_t i = 0; i < echantillons; ++i)
        onde[i] = static_cast<size_t>(static_cast<double>(i) / demiPeriode) % 2 == 0 ? kAmplitude
                                                                                     : -kAmplitude;
    SDL_ClearQueuedAudio(peripherique);
    SDL_QueueAudio(peripherique, onde.data(), static_cast<Uint32>(onde.size() * sizeof(int16_t)));
}

void arreter() {
    if (audio == Audio::Ouvert) SDL_ClearQueuedAudio(peripherique);
}
#else
void jouer(uint16_t, uint16_t) {}
void arreter() {}
#endif

} // namespace

namespace {
SpeakerSink gSink = nullptr;
}

void speakerSetSink(SpeakerSink sink) { gSink = sink; }

void speakerBeep(uint16_t divisor, uint16_t ticks) {
    enregistrement.push_back({divisor, ticks});
    if (gSink)
        gSink(divisor, ticks);
    else
        jouer(divisor, ticks);
}

void speakerStop() { arreter(); }

const std::vector<Beep>& speakerRecorded() { return enregistrement; }

void speakerClearRecord() { enregistrement.clear(); }

} // namespace plat
