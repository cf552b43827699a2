// The kernel's entry and command interpreter: the exchange block, the command entry, keyword
// lookup and dispatch, and the kernel's state flags.
#pragma once

#include <cstdint>

#include "kernel/champs.h"
#include "kernel/commandes.h"
#include "kernel/console.h"
#include "kernel/dialogue.h"
#include "kernel/saisie.h"
#include "vek/vek.h"

// The application's exchange block (a private one until VEKINITOVL names the application's).
VekEchange& ECHANGE();

uint16_t CMDENTREE(const char* commande, char* donnees);
uint16_t CMDEXECUTER(const char* commande, char* donnees);
uint16_t CMDMOTCLE(const char* commande, char* donnees);
uint16_t CMDAIGUILLER(int16_t index, const char* argument, char* donnees);

// The keyword table: 30 three-letter keywords; the position is the keyword's index. The indices
// that the interpreter treats apart are checked against the table when it is built.
constexpr int kCmdMotsCles = 30;
constexpr int16_t kCmdIndiceDia = 6;
constexpr int16_t kCmdIndiceTou = 10;
constexpr int16_t kCmdIndiceIni = 13;
const char* CMDMOTCLENOM(int16_t index);
// Index of the keyword that the command line starts with, or -1.
int16_t CMDCHERCHER(const char* commande);

// The command separators in their reversed form ("~" + set: a scan stops at the first separator)
// and in their plain form; the room of the argument copy.
constexpr char kCmdFinMot[] = "~ ,;\t\r\n\x1a";
constexpr const char* kCmdSeparateurs = kCmdFinMot + 1;
constexpr int kCmdArgument = 82;

// Whether the command line starts with the keyword: its first three characters under the folding.
bool CMDCOMMENCEPAR(const char* commande, const char* motCle);

// The kernel's state flags.
struct NoyauEtat {
    bool initialise = false; // "INI" succeeded and "FIN" not yet run
    bool refuse = false;     // a failed "INI": the next other command ends the program
    bool interlude = false;  // a text interlude is in progress
};
NoyauEtat& NOYAU();

// Handlers of the commands; each answers a result code. The argument is the folded copy
// (for "TOU" the text as the application wrote it).
using CmdGestionnaire = uint16_t (*)(char* argument, char* donnees);
struct CmdLigne {
    char motCle[4];
    CmdGestionnaire gestionnaire;
};
CmdGestionnaire CMDGESTIONNAIRE(int16_t index);
// Puts another handler in place (tests, and commands built later); returns the previous one.
CmdGestionnaire CMDREMPLACER(int16_t index, CmdGestionnaire gestionnaire);

// The initialisation and termination ("INI", "FIN").
uint16_t CMDINI(char* argument, char* donnees);
uint16_t CMDFIN(char* argument, char* donnees);
