// Video memory: an indexed framebuffer (one EGA colour index per pixel, up to 720 x 480) for the
// graphics modes and an 80 x 25 text screen (character, attribute) with a BIOS-style cursor.
// The video driver modules draw into it (they receive its address when they are attached); the
// display backend shows it; screenshots write it as PNG.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plat {

constexpr int kVideoMaxWidth = 720;
constexpr int kVideoMaxHeight = 480;
constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;
// Layout version of VideoMemory; a driver module built against another layout refuses to attach.
constexpr uint32_t kVideoLayout = 0x56450001;

enum : uint8_t {
    kVideoText = 0,     // 80 x 25 text screen shown
    kVideoGraphics = 1, // framebuffer shown
};

// Shared with the driver modules: plain data only, fixed layout.
struct VideoMemory {
    uint32_t layout;        // kVideoLayout
    uint8_t mode;           // kVideoText or kVideoGraphics
    uint8_t monochrome;     // 1: colour 0 black, every other colour white
    uint16_t width, height; // graphics mode size in pixels
    uint32_t changes;       // advanced by every writer; the backend presents on change
    uint8_t cursorRow, cursorColumn, cursorStart, cursorEnd; // BIOS cursor of page 0
    uint8_t text[kTextColumns * kTextRows * 2];              // character, attribute per cell
    uint8_t palette[16][3];                           // RGB of the 16 colour indices (EGA colours)
    uint8_t pixels[kVideoMaxWidth * kVideoMaxHeight]; // row-major, 'width' per row
};

// The one video memory of the process.
VideoMemory& videoMemory();
// The standard EGA colours.
inline constexpr uint8_t kEgaPalette[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

// Resets the video memory to a blank 80 x 25 text screen with the cursor at the top left.
void videoReset();
// Tell the backend the video memory changed (it presents when drawing settles).
void videoChanged();
// Writes what the screen shows now (graphics framebuffer or rendered text screen) as a PNG
// image; false when the file cannot be written.
bool videoScreenshot(const char* path);
// Renders what the screen shows into 'rgb' (3 bytes per pixel, room for 720 x 480); sets the size.
void videoRender(uint8_t* rgb, int* width, int* height);
// The same as colour indices (room for 720 x 480) with the palette they are shown in.
void videoRenderIndexed(uint8_t* indices, int* width, int* height, uint8_t palette[16][3]);
// BIOS teletype output of console text: on the text screen (scrolling) or, in graphics mode,
// drawn over the framebuffer in the 8 x 16 font.
void videoTeletype(const char* cp850, size_t n);
// The same without telling the backend (for a thread other than the kernel's).
void videoTeletypeWrite(const char* cp850, size_t n);

// A video driver module: loaded from its DOS name, attached to the video memory, and its one
// entry (operation letter, argument words, number of words). Null when the file is not a
// loadable driver module (the module is then not kept).
using VideoDriverEntry = void (*)(uint16_t letter, const uint16_t* words, uint16_t count);
// A text or bitmap address travels as four argument words: the native pointer, low word first.
inline void videoAddressToWords(const void* address, uint16_t* words) {
    uint64_t v = uint64_t(reinterpret_cast<uintptr_t>(address));
    for (int i = 0; i < 4; ++i) words[i] = uint16_t(v >> (16 * i));
}
inline const void* videoWordsToAddress(const uint16_t* words) {
    uint64_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint64_t(words[i]) << (16 * i);
    return reinterpret_cast<const void*>(uintptr_t(v));
}
VideoDriverEntry videoDriverLoad(const char* dosName, void** module);
void videoDriverUnload(void* module);
// While on, the loaded driver may hold vertical lines back to draw a run of them side by side as
// one block; turning it off draws them. For the span of one shape: outside it every operation
// is whole when it returns.
void videoDriverHoldLines(bool hold);

// The display adapter the BIOS reports (for the adapter probe). Default VGA; VEK_ADAPTATEUR
// ("VGA", "EGA", "CGA", "MCGA", "HER", "MDA", "AUCUN") or videoSetAdapter (tests) change it.
enum class Adapter { Vga, Ega, Cga, Mcga, Hercules, Monochrome, None };
Adapter videoAdapter();
void videoSetAdapter(Adapter adapter);
// The BIOS answers used by the probe.
// INT 10h AX=1A00h: true (AL = 1Ah) with the active display code in BL, or false.
bool biosDisplayCombination(uint8_t* activeCode);
// INT 10h AH=12h BL=10h: BL as it comes back.
uint8_t biosEgaInfo();
// INT 11h equipment word.
uint16_t biosEquipment();
// Port 3BAh (monochrome status; bit 7 toggles on a Hercules card).
uint8_t portRead3BA();

} // namespace plat
