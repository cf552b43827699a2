// vekcmd: the command lines of a script reach the kernel and each result is printed with the
// exchange block; wrong command lines, a kernel file that cannot be loaded or is not a kernel, a
// script that cannot be read and results that cannot be written end with their exit codes; the
// input script's own errors and its running dry end the run with codes 4 and 3.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "lancer.h"
#include "support/testsupport.h"

namespace {

using outiltest::contient;
using outiltest::lancerOutil;
using outiltest::Resultat;

Resultat vekcmd(std::vector<std::string> a, const std::string& entree = "",
                const std::vector<std::string>& environnement = {},
                const char* sortieVers = nullptr) {
    return lancerOutil(VEK_OUTIL_VEKCMD, std::move(a), entree, sortieVers, environnement);
}

const std::string kNoyau = VEK_OUTIL_NOYAU;

TEST(Vekcmd, ScriptLinesReachTheKernelAndTheBlockIsShown) {
    vektest::TempDir dir;
    // Both files begin with a byte order mark, as some editors write them.
    dir.write("touches.txt", "\xEF\xBB\xBFtouche ESC\n");
    // CRLF ends, a comment, a data text; the dialog ends on the scripted Escape.
    // A line ending with " |" has an empty data text (its last blank taken off by an editor).
    const std::string script =
        "\xEF\xBB\xBF# essai\r\nOUV VEKVOIR\r\nREM NOM |\nREM NOM | Dupont\nDIA\n";
    for (bool fichier : {false, true}) {
        dir.write("script.txt", script);
        Resultat r = vekcmd({"--noyau", kNoyau, fichier ? "script.txt" : "-"},
                            fichier ? "" : script, {"VEK_ENTREES=touches.txt"});
        ASSERT_EQ(r.code, 0) << r.erreurs;
        EXPECT_FALSE(contient(r.sortie, "essai"));
        EXPECT_TRUE(contient(r.sortie, "> OUV VEKVOIR\n= 0\n  champ_courant = \"NOM\"\n"))
            << r.sortie;
        EXPECT_TRUE(contient(r.sortie, "> REM NOM |\n= 0\n")) << r.sortie;
        EXPECT_TRUE(contient(r.sortie, "> REM NOM | Dupont\n= 0\n")) << r.sortie;
        EXPECT_TRUE(contient(r.sortie, "contenu_champ = \"DUPONT\"")) << r.sortie;
        EXPECT_TRUE(contient(r.sortie, "commande_sortie = \"VAL ANNULER\"")) << r.sortie;
        EXPECT_TRUE(contient(r.sortie, "touche_sortie = \"ESC\"")) << r.sortie;
        EXPECT_TRUE(contient(r.sortie, "fenetre = 9,2,68,22")) << r.sortie;
    }
}

TEST(Vekcmd, ErrorsEndWithTheirCodes) {
    vektest::TempDir dir;
    ASSERT_EQ(mkdir("dossier", 0755), 0);
    dir.write("s.txt", "XYZ\n");
    dir.write("mauvais.txt", "touche RC\ntouche XYZ\n");
    const std::string pilote = std::string(VEK_OUTIL_DONNEES) + "/VGA.DRV";
    struct Cas {
        std::vector<std::string> arguments;
        std::string entree;
        std::vector<std::string> environnement;
        int code;
        std::string message;
    } cas[] = {
        {{"--noyau"}, "", {}, 2, "vekcmd: --noyau needs a file"},
        {{"a.txt", "b.txt"}, "", {}, 2, "vekcmd: one script at most"},
        {{"-x"}, "", {}, 2, "vekcmd: unknown option '-x'"},
        {{"--noyau", "absent.so", "s.txt"}, "", {}, 1, "vekcmd: cannot load the kernel file: "},
        {{"--noyau", pilote, "s.txt"}, "", {}, 1, "vekcmd: the kernel refused its initialisation"},
        {{"--noyau", kNoyau, "absent.txt"}, "", {}, 1, "vekcmd: cannot read absent.txt"},
        {{"--noyau", kNoyau, "dossier"}, "", {}, 1, "vekcmd: cannot read dossier"},
        {{"--noyau", kNoyau, "/dev/zero"},
         "",
         {},
         1,
         "vekcmd: /dev/zero, line 1: longer than 65536 characters"},
        {{"--noyau", kNoyau},
         "XYZ\n" + std::string(70000, 'A') + "\n",
         {},
         1,
         "vekcmd: the standard input, line 2: longer than 65536 characters"},
        // The kernel's own ends: a dialog with no input to come, and input scripts that are wrong.
        {{"--noyau", kNoyau}, "OUV VEKVOIR\nDIA\n", {}, 3, "pas de script d'entrees VEK_ENTREES"},
        {{"--noyau", kNoyau},
         "OUV VEKVOIR\nDIA\n",
         {"VEK_ENTREES=mauvais.txt"},
         4,
         "vek: mauvais.txt, ligne 2: nom de touche inconnu: XYZ"},
        {{"--noyau", kNoyau},
         "OUV VEKVOIR\nDIA\n",
         {"VEK_ENTREES=absent.txt"},
         4,
         "impossible de lire le script d'entrees absent.txt"},
        {{"--noyau", kNoyau},
         "OUV VEKVOIR\nDIA\n",
         {"VEK_ENTREES=dossier"},
         4,
         "impossible de lire le script d'entrees dossier"},
        {{"--noyau", kNoyau},
         "OUV VEKVOIR\nDIA\n",
         {"VEK_ENTREES=/dev/zero"},
         4,
         "le script d'entrees /dev/zero est trop grand"},
    };
    for (const Cas& k : cas) {
        Resultat r = vekcmd(k.arguments, k.entree, k.environnement);
        EXPECT_EQ(r.code, k.code) << k.message << "\n" << r.erreurs;
        EXPECT_TRUE(contient(r.erreurs, k.message)) << r.erreurs;
    }
    // A kernel named without a folder is the file of that name in the current folder.
    ASSERT_EQ(symlink(kNoyau.c_str(), "noyau.so"), 0);
    Resultat ici = vekcmd({"--noyau", "noyau.so"}, "XYZ\n");
    EXPECT_EQ(ici.code, 0) << ici.erreurs;
    EXPECT_TRUE(contient(ici.sortie, "> XYZ\n= 8\n")) << ici.sortie;
    // Results that cannot be written are not a success.
    if (!outiltest::disquePlein()) return;
    Resultat r = vekcmd({"--noyau", kNoyau, "s.txt"}, "", {}, "/dev/full");
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(contient(r.erreurs, "vekcmd: cannot write the results")) << r.erreurs;
}

} // namespace
