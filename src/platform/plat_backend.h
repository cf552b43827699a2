// Display backends: chosen by VEK_AFFICHAGE from a list of names ("web,sdl"), tried in order,
// with the headless backend built in as the fallback that always opens. The window backend is a
// module loaded on demand (the kernel file does not link SDL); modules see only the contract
// below.
#pragma once

#include <cstdint>

namespace plat {

struct VideoMemory;

// What a wait for input found: input (keys, mouse), only time passing, or never any input again
// (the window was closed, the input script is exhausted or absent).
enum class PumpResult { Input, Timeout, Never };

struct Backend {
    const char* name;
    // Acquire the backend's resources (window, renderer); false when it cannot run here.
    bool (*open)();
    // Reverse the effects of open(); called at the end of the program or when the video mode ends.
    void (*close)();
    // The video memory changed: show it when drawing settles (at most about 60 times a second).
    void (*present)();
    // Wait at most timeoutMs (0 = just poll) for OS or scripted input, turning it into BIOS key
    // codes and mouse handler calls. A caller that waits for the user and gets Never ends the
    // program (backendNoInput).
    PumpResult (*pump)(int timeoutMs);
    // Show at once what was drawn and not shown yet, without looking at input.
    void (*settle)();
    // Optional (null when the backend has none): a tone of 1 193 182 / divisor Hz for some ticks
    // and its end; the window's title (UTF-8) and starting scale, also before open(); the frames
    // shown since open() (tests).
    void (*beep)(uint16_t divisor, uint16_t ticks);
    void (*silence)();
    void (*setTitle)(const char* title);
    void (*setScale)(int factor);
    unsigned (*framesShown)();
    // Optional: the calling thread lets go of what the backend draws with (backendLetGo).
    void (*letGo)();
};

// What the kernel lends a display module; valid until the module is closed. Input flows one way:
// into the keyboard buffer (through the keyboard translation of SDL key and text events) and the
// mouse handler, so a module reaches nothing else of the kernel.
constexpr uint32_t kBackendLayout = 0x56420004; // changes whenever Backend or BackendHost changes
struct BackendHost {
    uint32_t layout;          // the kernel's kBackendLayout
    const VideoMemory* video; // what to show; the module never writes it
    // The screen as packed RGB rows (at most kVideoMaxWidth x kVideoMaxHeight) and its size.
    void (*render)(uint8_t* rgb, int* width, int* height);
    // The same as colour indices (one byte a pixel) with the palette they are shown in.
    void (*renderIndexed)(uint8_t* indices, int* width, int* height, uint8_t palette[16][3]);
    // SDL key events (SDL_Scancode, SDL_Keycode, SDL_Keymod) and text events (UTF-8).
    void (*keyDown)(int scancode, int32_t keycode, uint16_t mod);
    void (*keyUp)(int scancode, int32_t keycode, uint16_t mod);
    void (*text)(const char* utf8);
    // Moves keys typed ahead into the BIOS buffer while it has room; true when keys went in.
    bool (*deliverKeys)();
    void (*mouseEvent)(uint16_t conditions, uint16_t buttons, int16_t x, int16_t y);
    bool (*pointerVisible)();
};
// A display module's one export, "vekAffichageCreer": its operations, or null when the host's
// layout is not the one it was built for.
using BackendCreate = const Backend* (*)(const BackendHost* host);
constexpr const char* kBackendCreateEntry = "vekAffichageCreer";

// The backend in use; chosen on first use. Headless when VEK_AFFICHAGE=headless, when no display
// is available, or when the chosen backend fails to open.
const Backend& backend();
// Shows what is pending on the backend in use; nothing when none has been chosen yet. Called when a
// command returns to the application, which may then work for a while without waiting.
void backendSettle();
// The calling thread lets go of what the backend in use draws with, so that another thread may
// show the video memory next (the text interlude's console, while the application runs on the
// kernel's thread); the threads take turns, never draw at the same time.
void backendLetGo();
// Tests: forget the choice so that the next backend() chooses again.
void backendReset();
// The table lent to display modules.
const BackendHost& backendHost();
// A wait for the user found that no input can ever come: ends the program with a clear message
// and exit code kExitNoInput.
[[noreturn]] void backendNoInput();

// The window's title (UTF-8) and its starting scale (0: the largest whole scale that fits the
// desktop; n: n times the mode's width, its height as close to 4:3 as whole factors allow), for the
// window open now or the one opened later. Without a window they change nothing.
void windowSetTitle(const char* title);
void windowSetScale(int factor);

} // namespace plat
