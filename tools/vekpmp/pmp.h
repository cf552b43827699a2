// vekpmp's core: .PMP bitmaps and PNG images in memory, and PNG colours to the 16 EGA colours.
// The PNG of any bitmap gives back its very bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "screens/bitmaps.h"

namespace vekpmp {

constexpr size_t kTailleNoyau = kPmpTailleMax; // the largest bitmap file the kernel reads
// The largest bitmap: 65535 bytes a row, 65535 rows; a PNG image is read up to that size and up
// to kPixelsMax pixels (what the conversion holds in memory: 16 bytes a pixel).
constexpr uint32_t kLargeurMax = 0xFFFF * 8, kHauteurMax = 0xFFFF;
constexpr uint64_t kPixelsMax = uint64_t(1) << 26;

// An image of EGA colour indices, row 0 at the top, with the header words of its bitmap.
struct Image {
    int largeur = 0, hauteur = 0;
    std::vector<uint8_t> pixels;
    uint16_t mot0 = 0;  // header word 0 (not read by the kernel)
    uint16_t plans = 4; // header word 6
    bool plansConnus = false;
    std::vector<uint8_t> suite; // bytes after the pixel rows
};

// A PNG image as RGBA bytes, with the text of its vek-pmp chunk when it has one.
struct Rgba {
    int largeur = 0, hauteur = 0;
    std::vector<uint8_t> octets; // 4 per pixel
    std::string texte;
};

// The image of a .PMP file's bytes; false with the reason in 'erreur'.
bool lirePmp(const std::string& octets, Image& im, std::string& erreur);
// The bytes of a .PMP file: one plane when the image has plans 1, else four.
std::string ecrirePmp(const Image& im);

// A PNG image with the vek-pmp chunk that keeps the bitmap's header words and its bytes after
// the rows.
bool ecrirePng(const Image& im, std::string& octets, std::string& erreur);
// The pixels of a PNG image of any colour type and depth; false with the reason when it is not a
// PNG image, is damaged, or holds more than 'pixelsMax' pixels.
bool lirePng(const std::string& octets, Rgba& im, std::string& erreur,
             uint64_t pixelsMax = kPixelsMax);

// The bitmap image of a PNG image: the header words of its vek-pmp chunk, the plane count asked
// (1 or 4; 0: as recorded, else one plane when only black and white are used), each pixel the
// nearest EGA colour or dithered ('tramer'); the width goes up to whole bytes with black pixels.
bool versImage(const Rgba& png, int plansDemandes, bool tramer, Image& im, std::string& erreur);

} // namespace vekpmp
