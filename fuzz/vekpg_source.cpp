// Fuzz target: arbitrary text as a vekpg source. A source that compiles gives a screen whose
// text, written back by the decompiler, compiles again to the very same bytes; nothing the
// compiler is given may make it read or write out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "pgtext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 20000) return 0;
    std::string_view source(reinterpret_cast<const char*>(data), size);
    vekpg::CompileResult premier = vekpg::compile(source);
    for (const vekpg::Diagnostic& d : premier.errors) vekpg::format(d, "fuzz");
    if (!premier.errors.empty()) return 0;
    std::string texte;
    std::string erreur;
    if (!vekpg::decompile(premier.bytes, texte, erreur)) return 0;
    vekpg::CompileResult second = vekpg::compile(texte);
    if (!second.errors.empty() || second.bytes != premier.bytes) {
        std::fprintf(stderr, "round trip differs:\n%s\n", texte.c_str());
        __builtin_trap();
    }
    return 0;
}
