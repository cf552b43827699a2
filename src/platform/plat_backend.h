// Display backends: a table of {name, operations} chosen by VEK_AFFICHAGE ("sdl", "headless") with
// an ordered fallback; the headless backend is always built and always opens.
#pragma once

namespace plat {

struct Backend {
    const char* name;
    // Acquire the backend's resources (window, renderer); false when it cannot run here.
    bool (*open)();
    // Reverse the effects of open(); called at the end of the program or when the video mode ends.
    void (*close)();
    // The video memory changed: show it when drawing settles (at most about 60 times a second).
    void (*present)();
    // Wait at most timeoutMs (0 = just poll) for OS or scripted input, turning it into BIOS key
    // codes and mouse handler calls. Returns false when no input can ever come again (headless with
    // its script exhausted or absent): a caller that waits for the user then ends the program.
    bool (*pump)(int timeoutMs);
    // Show at once what was drawn and not shown yet, without looking at input.
    void (*settle)();
};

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

// The window's title (UTF-8) and its starting scale (0: the largest whole scale that fits the
// desktop; n: n times the mode's width, its height as close to 4:3 as whole factors allow), for the
// window open now or the one opened later. Without a window they change nothing.
void windowSetTitle(const char* title);
void windowSetScale(int factor);

} // namespace plat
