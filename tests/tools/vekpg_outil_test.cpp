// vekpg as a program: text -> screen -> text gives the same text and the same bytes, warnings do
// not stop a compile, errors name the input (or <stdin>) and its line, inputs that cannot be read
// and outputs that cannot be written (a missing folder, a full disk, standard output included)
// end with exit code 1.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "lancer.h"
#include "support/testsupport.h"

namespace {

using outiltest::contient;
using outiltest::lancerOutil;
using outiltest::Resultat;

Resultat vekpg(std::vector<std::string> a, const std::string& entree = "",
               const char* sortieVers = nullptr) {
    return lancerOutil(VEK_OUTIL_VEKPG, std::move(a), entree, sortieVers);
}

const std::string kSource = "window col=2 row=1 width=40 height=10 title_flag=1 title=\"Fiche é\"\n"
                            "text col=1 row=1 width=5 height=1 label=\"Nom é\"\n";

TEST(VekpgOutil, TextScreenTextRoundTripsAreExact) {
    vektest::TempDir dir;
    dir.write("a.txt", kSource);
    ASSERT_EQ(vekpg({"compile", "a.txt", "A.PG"}).code, 0);
    Resultat r = vekpg({"decompile", "A.PG", "-"});
    ASSERT_EQ(r.code, 0) << r.erreurs;
    const std::string texte = r.sortie;
    // The decompiled text compiles to the same bytes and decompiles to the same text.
    r = vekpg({"compile", "-", "-"}, texte);
    ASSERT_EQ(r.code, 0) << r.erreurs;
    EXPECT_EQ(r.sortie, dir.read("A.PG"));
    r = vekpg({"decompile", "-", "-"}, r.sortie);
    ASSERT_EQ(r.code, 0) << r.erreurs;
    EXPECT_EQ(r.sortie, texte);
}

TEST(VekpgOutil, WarningsErrorsAndFiles) {
    vektest::TempDir dir;
    ASSERT_EQ(mkdir("dossier", 0755), 0);
    dir.write("a.txt", kSource);
    dir.write("averti.txt", "box colour=1\n");
    dir.write("A.PG", "");
    ASSERT_EQ(vekpg({"compile", "a.txt", "A.PG"}).code, 0);
    dir.write("image.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    dir.write("binaire.PG", std::string("\x01\x02\x03\x04\x05", 5));
    struct Cas {
        std::vector<std::string> arguments;
        std::string entree;
        int code;
        std::string message;
    } cas[] = {
        {{"compile", "averti.txt", "W.PG"}, "", 0, "no window record"},
        {{"compile", "-", "W.PG"},
         "window width=2\nbox colour=999\n",
         1,
         "<stdin>:2: field 'colour'"},
        {{"compile", "dossier", "X.PG"}, "", 1, "vekpg: cannot read dossier"},
        {{"decompile", "dossier", "-"}, "", 1, "vekpg: cannot read dossier"},
        {{"compile", "a.txt", "absent/X.PG"}, "", 1, "vekpg: cannot write absent/X.PG"},
        {{"compile", "a.txt", "/dev/full"}, "", 1, "vekpg: cannot write /dev/full"},
        {{"decompile", "A.PG", "absent/x.txt"}, "", 1, "vekpg: cannot write absent/x.txt"},
        {{"decompile", "A.PG", "dossier"}, "", 1, "vekpg: cannot write dossier"},
        {{"decompile", "image.png", "-"}, "", 1, "image.png: not a screen file: a PNG image"},
        {{"decompile", "binaire.PG", "-"}, "", 1, "binaire.PG: "},
        {{"link", "a", "b"}, "", 2, "vekpg: unknown command 'link'"},
        {{"compile", "a.txt"}, "", 2, "vekpg: compile takes two files"},
    };
    for (const Cas& k : cas) {
        if (contient(k.message, "/dev/full") && !outiltest::disquePlein()) continue;
        Resultat r = vekpg(k.arguments, k.entree);
        EXPECT_EQ(r.code, k.code) << k.message << "\n" << r.erreurs;
        EXPECT_TRUE(contient(r.erreurs, k.message)) << r.erreurs;
    }
    EXPECT_TRUE(contient(vekpg({"compile", "averti.txt", "W.PG"}).erreurs, " (warning)\n"));
    EXPECT_FALSE(dir.read("W.PG").empty()) << "a warning does not stop the compile";
    EXPECT_FALSE(contient(vekpg({"decompile", "binaire.PG", "-"}).erreurs, "text file"));
    // Standard output on a full disk.
    if (!outiltest::disquePlein()) return;
    for (const char* commande : {"compile", "decompile"}) {
        Resultat r = vekpg({commande, commande[0] == 'c' ? "a.txt" : "A.PG", "-"}, "", "/dev/full");
        EXPECT_EQ(r.code, 1) << commande;
        EXPECT_TRUE(contient(r.erreurs, "vekpg: cannot write -")) << r.erreurs;
    }
}

} // namespace
