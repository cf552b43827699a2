// Fuzz target: arbitrary bytes as a .PMP bitmap or, with the PNG signature, as a PNG image. A
// bitmap that vekpmp reads comes back byte for byte through its PNG; a PNG image that it reads
// gives a bitmap that reads back with the same pixels. Nothing read may go out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "pmp.h"

namespace {

constexpr uint64_t kPixels = 1 << 20; // the PNG images read here: a few megabytes at most

void echec(const char* quoi, const std::string& erreur) {
    std::fprintf(stderr, "%s: %s\n", quoi, erreur.c_str());
    __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 100000) return 0;
    const std::string entree(reinterpret_cast<const char*>(data), size);
    std::string erreur;
    if (entree.compare(0, 8, "\x89PNG\r\n\x1a\n", 8) == 0) {
        vekpmp::Rgba png;
        if (!vekpmp::lirePng(entree, png, erreur, kPixels)) return 0;
        vekpmp::Image im, relue;
        if (!vekpmp::versImage(png, 0, size % 2 == 1, im, erreur)) return 0;
        if (!vekpmp::lirePmp(vekpmp::ecrirePmp(im), relue, erreur)) echec("bitmap unread", erreur);
        if (relue.pixels != im.pixels || relue.plans != im.plans) echec("bitmap differs", "");
        return 0;
    }
    vekpmp::Image im, retour;
    if (!vekpmp::lirePmp(entree, im, erreur)) return 0;
    std::string png;
    vekpmp::Rgba rgba;
    if (!vekpmp::ecrirePng(im, png, erreur)) echec("PNG unwritten", erreur);
    if (!vekpmp::lirePng(png, rgba, erreur)) echec("PNG unread", erreur);
    if (!vekpmp::versImage(rgba, 0, false, retour, erreur)) echec("PNG unconverted", erreur);
    if (vekpmp::ecrirePmp(retour) != entree) echec("round trip differs", "");
    return 0;
}
