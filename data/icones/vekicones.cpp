// Build-time helper: turns the text art of an icon strip (icones*.txt) into a PNG image that
// vekpmp converts into the strip VEK_<driver>.PMP. Icon 0 is written at the bottom of the image,
// since bitmaps are stored bottom row first and icon k starts k cell heights into the data.
#include <png.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 4 || (std::string(argv[1]) != "couleur" && std::string(argv[1]) != "mono")) {
        std::cerr << "usage: vekicones couleur|mono ICONES.txt OUT.png\n";
        return 2;
    }
    const bool mono = std::string(argv[1]) == "mono";
    // Colour art: window background grey, box inside white, black, dark grey shadow, white light
    // edge. On the black and white adapters every edge is black so the boxes keep their outline.
    const std::map<char, uint32_t> couleurs = {
        {'.', mono ? 0xFFFFFFu : 0xAAAAAAu},
        {'o', 0xFFFFFFu},
        {'#', 0x000000u},
        {'d', mono ? 0x000000u : 0x555555u},
        {'w', mono ? 0x000000u : 0xFFFFFFu},
    };
    std::ifstream f(argv[2]);
    if (!f) {
        std::cerr << argv[2] << ": cannot read the file\n";
        return 1;
    }
    int hauteur = 0;
    std::vector<std::vector<std::string>> icones;
    std::string ligne;
    int numero = 0;
    while (std::getline(f, ligne)) {
        numero++;
        if (ligne.empty() || ligne[0] == '#') continue;
        if (ligne.rfind("hauteur ", 0) == 0) {
            hauteur = std::stoi(ligne.substr(8));
        } else if (ligne.rfind("icone ", 0) == 0) {
            icones.emplace_back();
        } else {
            if (icones.empty() || ligne.size() != 16) {
                std::cerr << argv[2] << ":" << numero
                          << ": expected 16 characters after an 'icone' line\n";
                return 1;
            }
            for (char c : ligne)
                if (!couleurs.count(c)) {
                    std::cerr << argv[2] << ":" << numero << ": unknown character '" << c << "'\n";
                    return 1;
                }
            icones.back().push_back(ligne);
        }
    }
    if (hauteur <= 0 || icones.size() != 5) {
        std::cerr << argv[2] << ": expected 'hauteur' and five icons\n";
        return 1;
    }
    for (size_t k = 0; k < icones.size(); k++)
        if (static_cast<int>(icones[k].size()) != hauteur) {
            std::cerr << argv[2] << ": icon " << k << " has " << icones[k].size() << " rows, not "
                      << hauteur << "\n";
            return 1;
        }
    FILE* sortie = std::fopen(argv[3], "wb");
    if (!sortie) {
        std::cerr << argv[3] << ": cannot create the file\n";
        return 1;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) return 1;
    png_init_io(png, sortie);
    png_set_IHDR(png, info, 16, static_cast<png_uint_32>(hauteur * 5), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int k = 4; k >= 0; k--)
        for (const std::string& r : icones[static_cast<size_t>(k)]) {
            unsigned char rgb[48];
            for (int x = 0; x < 16; x++) {
                uint32_t c = couleurs.at(r[static_cast<size_t>(x)]);
                rgb[x * 3] = static_cast<unsigned char>(c >> 16);
                rgb[x * 3 + 1] = static_cast<unsigned char>(c >> 8);
                rgb[x * 3 + 2] = static_cast<unsigned char>(c);
            }
            png_write_row(png, rgb);
        }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(sortie) == 0 ? 0 : 1;
}
