// Helpers of the screen module fixture.
#include "fixture.h"

#include <fstream>

#include "pgtext.h"

namespace ecrtest {

void EcrTest::fichierPmp(const std::string& nom, uint16_t octetsLigne, uint16_t hauteur,
                         uint16_t plans, uint8_t valeur) const {
    std::string o(8, '\0');
    auto mot = [&](size_t i, uint16_t v) {
        // Low byte first, whatever the host's own byte order.
        o[i] = char(v & 0xFF);
        o[i + 1] = char(v >> 8);
    };
    mot(2, octetsLigne);
    mot(4, hauteur);
    mot(6, plans);
    // Any plane count other than 1 is stored as four planes: 4 bytes, 24 rows and 4 planes give 4
    // * 4 * 24 = 384 bytes after the header.
    o += std::string(size_t(octetsLigne) * (plans == 1 ? 1 : 4) * hauteur, char(valeur));
    dir_.write(nom, o);
}

std::vector<uint8_t> EcrTest::compiler(const std::string& source) {
    vekpg::CompileResult r = vekpg::compile(source);
    // ADD_FAILURE does not end the test, so the caller still gets the bytes.
    for (const vekpg::Diagnostic& d : r.errors) ADD_FAILURE() << vekpg::format(d, "source");
    return r.bytes;
}

void EcrTest::fichierPg(const std::string& nom, const std::string& source) const {
    std::vector<uint8_t> o = compiler(source);
    dir_.write(nom, std::string(o.begin(), o.end()));
}

int16_t EcrTest::ouvrir(const std::string& source, bool dessiner) {
    // Counted up before use: a test can predict the coming number as compteur_ + 1.
    const std::string nom = "F" + std::to_string(++compteur_);
    fichierPg(nom + ".PG", source);
    if (!ECROUVRIR(nom.c_str(), 0, dessiner ? 1 : 0)) return 0;
    return ECRPILE().sommet.ecran;
}

} // namespace ecrtest
