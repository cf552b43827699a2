// What the browser display sends: the screen as rectangles of palette indices that changed since
// the last frame, each compressed, with the mode's size and the palette when they change. Pure:
// no socket, so that the messages can be checked byte for byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat::web {

// Message types, the first byte of every message (server to page).
enum : uint8_t {
    kMsgMode = 'M',      // u16 width, u16 height
    kMsgPalette = 'P',   // 16 x RGB
    kMsgRect = 'R',      // u16 x, y, w, h, then the w x h indices compressed (zlib)
    kMsgFrame = 'F',     // the rectangles before it make one frame: paint it
    kMsgBeep = 'B',      // u16 frequency (Hz), u16 duration (ms)
    kMsgFin = 'X',       // the application ended: UTF-8 text to show
};
// Page to server.
enum : uint8_t {
    kMsgKeyDown = 'K', // u16 scancode (USB usage), u32 keycode, u16 modifiers (SDL's values)
    kMsgKeyUp = 'U',   // same
    kMsgText = 'T',    // UTF-8 text typed
    kMsgMouse = 'm',   // u8 conditions (mouse driver bits), u8 buttons, i16 x, i16 y (mode pixels)
    kMsgHello = 'H',   // the page (re)connected: it needs a whole frame
};

// One image of the screen as the page shows it.
struct Image {
    int largeur = 0, hauteur = 0;
    uint8_t palette[16][3] = {};
    std::vector<uint8_t> indices; // largeur x hauteur, row-major
};

// Keeps the last image sent and turns the next one into messages.
class Encodeur {
  public:
    // The messages that bring the page from the last image to 'image' (none when nothing
    // changed); the whole image after oublier().
    std::vector<std::vector<uint8_t>> messages(const Image& image);
    void oublier() { dernier_ = Image{}; }

  private:
    Image dernier_;
};

// The changed areas between two images of the same size as rectangles (x, y, w, h) of whole
// 16 x 16 tiles, cut to the image; rows of tiles are merged when their runs line up.
struct Rect {
    int x, y, w, h;
};
std::vector<Rect> rectanglesChanges(const Image& avant, const Image& apres);

std::vector<uint8_t> messageBip(unsigned frequence, unsigned ms);
std::vector<uint8_t> messageFin(const std::string& texte);

} // namespace plat::web
