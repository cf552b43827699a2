// Helpers of the record tests: screens compiled from vekpg sources, records built by hand, and
// exact-size copies so that the sanitizers catch any read past a screen.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "pgtext.h"

namespace rectest {

using Octets = std::vector<uint8_t>;

// Compiles a source; the test fails on any error.
inline Octets compiler(const std::string& source) {
    vekpg::CompileResult r = vekpg::compile(source);
    for (const vekpg::Diagnostic& d : r.errors) ADD_FAILURE() << vekpg::format(d, "source");
    return r.bytes;
}

// Builds record bytes by hand: the type letter, the length, the body, the trailer.
class Enregistrement {
  public:
    explicit Enregistrement(char type) { corps_.push_back(uint8_t(type)); }
    Enregistrement& octet(uint8_t b) {
        corps_.push_back(b);
        return *this;
    }
    Enregistrement& mot(uint16_t w) {
        corps_.push_back(uint8_t(w));
        corps_.push_back(uint8_t(w >> 8));
        return *this;
    }
    Enregistrement& cadre(int16_t c, int16_t l, int16_t w, int16_t h) {
        return mot(uint16_t(c)).mot(uint16_t(l)).mot(uint16_t(w)).mot(uint16_t(h));
    }
    // Text with its NUL.
    Enregistrement& texte(const std::string& s) {
        octets(s);
        return octet(0);
    }
    Enregistrement& octets(const char* s, size_t n) { return octets(std::string(s, n)); }
    Enregistrement& octets(const std::string& s) {
        corps_.insert(corps_.end(), s.begin(), s.end());
        return *this;
    }
    // Final bytes; 'longueur' overrides the length word and the trailer when not 0.
    Octets fin(uint16_t longueur = 0, uint16_t trailer = 0) const {
        Octets r = corps_;
        r.insert(r.begin() + 1, {0, 0});
        uint16_t l = uint16_t(r.size() + 2);
        if (longueur == 0) longueur = l;
        if (trailer == 0) trailer = longueur;
        r[1] = uint8_t(longueur);
        r[2] = uint8_t(longueur >> 8);
        r.push_back(uint8_t(trailer));
        r.push_back(uint8_t(trailer >> 8));
        return r;
    }

  private:
    Octets corps_;
};

// An entry field 20 cells wide whose content area (21 bytes) runs past its record.
inline Octets saisieDebordante() {
    return Enregistrement('S')
        .cadre(0, 0, 20, 1)
        .texte("N")
        .octet(0)
        .octet(0)
        .octet(0)
        .texte("")
        .octets(std::string("T\0\0\0", 4))
        .octets("short")
        .fin();
}

inline Octets concatener(std::initializer_list<Octets> parts) {
    Octets r;
    for (const Octets& p : parts) r.insert(r.end(), p.begin(), p.end());
    return r;
}

// A heap copy of exactly the bytes, so that a read one byte past them is caught.
inline std::unique_ptr<uint8_t[]> copieExacte(const Octets& o) {
    auto p = std::make_unique<uint8_t[]>(o.empty() ? 1 : o.size());
    std::copy(o.begin(), o.end(), p.get());
    return p;
}

// A file of the test data folder (VEK_TEST_DATA), empty when missing.
inline std::string lireDonnees(const std::string& nom) {
    const char* dossier = std::getenv("VEK_TEST_DATA");
    std::ifstream in(std::string(dossier && *dossier ? dossier : VEK_RECORDS_DONNEES) + "/" + nom,
                     std::ios::binary);
    EXPECT_TRUE(in) << nom;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace rectest
