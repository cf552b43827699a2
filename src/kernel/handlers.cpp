// The keyword table: one row per keyword with its handler; the position is the keyword's index.
#include <array>
#include <string_view>

#include "kernel/kernel.h"

namespace {

// "DIA" never reaches its row: the interpreter hands it to the dialog before the lookup.
uint16_t cmdDia(char*, char*) { return 0; }

constexpr std::array<CmdLigne, kCmdMotsCles> kCommandes{{
    {"OUV", CMDOUV}, {"FER", CMDFER}, {"CHA", CMDCHA}, {"VAL", CMDVAL}, {"REM", CMDREM},
    {"LEC", CMDLEC}, {"DIA", cmdDia}, {"SUR", CMDSUR}, {"FSU", CMDFSU}, {"OUT", CMDBIP},
    {"TOU", CMDTOU}, {"BIP", CMDBIP}, {"GRO", CMDGRO}, {"INI", CMDINI}, {"FIN", CMDFIN},
    {"REA", CMDREA}, {"RCS", CMDRCS}, {"PAL", CMDPAL}, {"DAN", CMDBIP}, {"VEK", CMDVEK},
    {"MON", CMDMON}, {"DES", CMDDES}, {"COL", CMDCOL}, {"CHG", CMDCHG}, {"ENC", CMDENC},
    {"REP", CMDREP}, {"ACC", CMDACC}, {"TXT", CMDTXT}, {"LAN", CMDLAN}, {"RAZ", CMDRAZ},
}};

// Every keyword is three capitals and appears once.
consteval bool tableBienFormee() {
    for (size_t k = 0; k < kCommandes.size(); ++k) {
        for (int i = 0; i < 3; ++i)
            if (kCommandes[k].motCle[i] < 'A' || kCommandes[k].motCle[i] > 'Z') return false;
        if (kCommandes[k].motCle[3] != '\0') return false;
        for (size_t j = 0; j < k; ++j)
            if (std::string_view(kCommandes[j].motCle) == kCommandes[k].motCle) return false;
    }
    return true;
}
static_assert(tableBienFormee());

consteval int16_t cmdIndice(const char (&motCle)[4]) {
    for (int16_t k = 0; k < kCmdMotsCles; ++k)
        if (std::string_view(kCommandes[k].motCle) == motCle) return k;
    throw "not a keyword"; // reached only for a name missing from the table: a build error
}
static_assert(cmdIndice("DIA") == kCmdIndiceDia && cmdIndice("TOU") == kCmdIndiceTou &&
              cmdIndice("INI") == kCmdIndiceIni);

// The handlers in use: the table's, unless a test put another in place.
std::array<CmdGestionnaire, kCmdMotsCles> enPlace = [] {
    std::array<CmdGestionnaire, kCmdMotsCles> t{};
    for (size_t k = 0; k < t.size(); ++k) t[k] = kCommandes[k].gestionnaire;
    return t;
}();

} // namespace

const char* CMDMOTCLENOM(int16_t index) {
    return index >= 0 && index < kCmdMotsCles ? kCommandes[index].motCle : nullptr;
}

CmdGestionnaire CMDGESTIONNAIRE(int16_t index) {
    return index >= 0 && index < kCmdMotsCles ? enPlace[index] : cmdDia;
}

CmdGestionnaire CMDREMPLACER(int16_t index, CmdGestionnaire gestionnaire) {
    if (index < 0 || index >= kCmdMotsCles || gestionnaire == nullptr) return nullptr;
    CmdGestionnaire avant = enPlace[index];
    enPlace[index] = gestionnaire;
    return avant;
}
