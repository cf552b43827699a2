// Runs a tool as its users do and keeps what it says: exit code, standard output and standard
// error, with a given standard input (and optionally its standard output sent to a file, such as
// /dev/full, and variables "NAME=value" added to its environment).
#pragma once

#include <string>
#include <vector>

namespace outiltest {

struct Resultat {
    int code = -1; // the exit code, or 128 + the signal that ended it
    std::string sortie;
    std::string erreurs;
};

Resultat lancer(const std::vector<std::string>& arguments, const std::string& entree = "",
                const char* sortieVers = nullptr,
                const std::vector<std::string>& environnement = {});

// The tool 'outil' run with 'arguments' after its name, as lancer() runs it.
Resultat lancerOutil(const char* outil, std::vector<std::string> arguments,
                     const std::string& entree = "", const char* sortieVers = nullptr,
                     const std::vector<std::string>& environnement = {});

// Whether /dev/full is the device that fails every write with ENOSPC (the full-disk cases are
// left out when it is not: writing to it would create a plain file in its place).
bool disquePlein();

// Contains, for EXPECT_THAT-free checks with a readable message.
inline bool contient(const std::string& texte, const std::string& morceau) {
    return texte.find(morceau) != std::string::npos;
}

} // namespace outiltest
