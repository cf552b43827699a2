// Display driver and drawing: choosing, loading and calling the video driver, the clip window with
// its clipped drawing calls, and the widgets (frames, buttons, fields, lists, icons, title bars,
// colour tables). Geometry is in cells everywhere except where a routine says pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// ---- Video driver
// --------------------------------------------------------------------------------

// The driver index: position in the driver table.
enum : int16_t {
    kAffTxt = 0,
    kAffCga = 1,
    kAffHer = 2,
    kAffEga = 3,
    kAffEg2 = 4,
    kAffVga = 5,
    kAffVg2 = 6,
};
constexpr int kAffPilotes = 7;

// One row of the driver table.
struct AffPiloteLigne {
    char nom[4];
    int16_t largeur, hauteur; // pixels
    int16_t colonnes, lignes; // cells
    uint8_t hauteurCellule;   // pixels
    uint8_t relief;           // three-dimensional frames
    uint16_t segmentTexte;    // B000h or B800h
};
extern const AffPiloteLigne kAffTablePilotes[kAffPilotes];

// The driver entry: the operation letter in the low byte of the first word, then its argument
// words. A text or bitmap address is passed as four words (the native pointer, low word first).
using AffEntree = void (*)(uint16_t lettre, const uint16_t* mots, uint16_t nombre);

// The display state, one instance, set by AFFINIT and read by everybody.
struct AffEtat {
    uint8_t charge = 0; // 1 while a driver is loaded
    int16_t indice = 0; // driver index, 0 when none is loaded
    char nom[4] = {};   // driver name, upper case
    int16_t colonnes = 0, lignes = 0;
    uint8_t largeurCellule = 8;
    uint8_t hauteurCellule = 0;
    int16_t largeur = 0, hauteur = 0; // screen in pixels
    uint8_t relief = 0;
    uint8_t* ecranTexte = nullptr; // the 4000 bytes of the text screen
    AffEntree entree = nullptr;    // fallback entry while no driver is loaded
};
extern AffEtat affEtat;

int16_t AFFINIT(const char* nomPilote);
int16_t AFFFIN();
int16_t AFFDETECTE();
void AFFGRAPHIQUE();
void AFFMODETEXTE();
// The saved text screen block: cursor row, column, start line, end line, then 4000 bytes.
constexpr int kAffBlocTexte = 4004;
void AFFSAUVETEXTE(uint8_t* bloc);
void AFFRESTAURETEXTE(const uint8_t* bloc);
void BIPCOURT();
void BIPERREUR();
// Shows on the display what was drawn and not shown yet (before a command returns to the
// application, which may then work for a while without waiting).
void AFFMONTRER();
// The text interlude: what the application writes to its standard streams is shown on the text
// screen from AFFINTERLUDEDEBUT (false when it cannot be captured: the streams are then left as
// they were) until AFFINTERLUDEFIN, which returns once all of it is shown.
bool AFFINTERLUDEDEBUT();
void AFFINTERLUDEFIN();

// Calls the current driver entry (driver or fallback) with one operation; every call goes through
// here so that it can be recorded. Used by the drawing layer and the mode operations, and by the
// disk error handler for "f".
void AFFAPPELER(char lettre, const uint16_t* mots, uint16_t nombre);

// ---- Recording of driver operations (tests) ----------------------------------------------------

// One recorded driver call. Address arguments are not kept in 'mots': for "a" the drawn characters
// go to 'texte', for "b" the source address to 'adresse'.
struct AffAppel {
    char lettre = 0;
    std::vector<int16_t> mots;
    std::string texte;
    const void* adresse = nullptr;
};
// Starts (and empties) or stops the recording. Recording does not stop the driver from drawing.
void AFFENREGISTRER(bool actif);
const std::vector<AffAppel>& AFFENREGISTREMENT();
void AFFENREGISTREMENTVIDER();
// "r(7,60,5,288,71)", "a(1,2,'TEXTE',112,0,0)" (count implied by the text), "b(y,x,w,l,p)".
std::string AFFAPPELTEXTE(const AffAppel& appel);
// Every recorded call in that form, in order.
std::vector<std::string> AFFENREGISTREMENTTEXTES();

// ---- Clip window and drawing calls
// ---------------------------------------------------------------

// The clip window: cell bounds and the same window in pixels. A pair that lies wholly off the
// screen is -1, -1 and nothing is drawn.
struct AffZone {
    int16_t colonne0 = 0, colonne1 = 0, ligne0 = 0, ligne1 = 0;
    int16_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
};
extern AffZone affZone;
// Whether the inverted caret of AFFCURSEUR is on the screen.
extern uint8_t affCurseurTrace;

void AFFZONE(int16_t premiereColonne, int16_t derniereColonne, int16_t premiereLigne,
             int16_t derniereLigne);
void AFFZONEECRAN();
int16_t AFFVISIBLE(int16_t premiereColonne, int16_t premiereLigne, int16_t derniereColonne,
                   int16_t derniereLigne);
void AFFLIGNE(int16_t couleur, int16_t x0, int16_t y0, int16_t x1, int16_t y1);
void AFFRECT(int16_t couleur, int16_t plein, int16_t x0, int16_t y0, int16_t x1, int16_t y1);
void AFFPAVE(int16_t couleur, int16_t premiereColonne, int16_t premiereLigne,
             int16_t derniereColonne, int16_t derniereLigne);
int16_t AFFTEXTE(int16_t colonne, int16_t ligne, int16_t longueurMax, const char* texte,
                 uint8_t attribut, int16_t style);
void AFFCURSEUR(int16_t etat, int16_t mode, int16_t premiereColonne, int16_t derniereColonne,
                int16_t premiereLigne, int16_t derniereLigne);
// 'taille' is the number of bytes readable from 'donnees': rows the data does not hold are not
// drawn (a damaged bitmap never makes the driver read past it).
int16_t AFFBITMAP(const uint8_t* donnees, int16_t colonne, int16_t ligne, int16_t octetsParLigne,
                  int16_t hauteur, int16_t plans, int16_t largeurBoite, int16_t hauteurBoite,
                  uint32_t taille);
// A bitmap object: 8-byte header (bytes per plane row at 2, height at 4, planes at 6), then the
// pixel rows, bottom row first. 'taille' is the object's size in bytes (mmtai).
int16_t AFFBMOBJET(const void* objet, int16_t colonne, int16_t ligne, int16_t largeurBoite,
                   int16_t hauteurBoite, uint32_t taille);

// ---- Colour tables, window origin and widgets
// ------------------------------------------------------

constexpr int kAffTableCouleurs = 31;
constexpr int kAffPalette = 32;
// The initial colour table of each driver, and the current one (a palette record replaces it).
extern const uint8_t kAffTablesCouleurs[kAffPilotes][kAffTableCouleurs];
extern uint8_t affTableCouleurs[kAffTableCouleurs];
// The icon strip object (0: none).
extern int16_t affIcones;

// The window origin: the geometry of the window being drawn, absolute cells. Widget coordinates
// are relative to (gauche, premiere).
struct AffOrigine {
    uint8_t gauche = 0;   // left column
    uint8_t titre = 0;    // title row
    uint8_t premiere = 0; // first content row
    uint8_t droite = 0;   // right column
    uint8_t derniere = 0; // last row
};
extern AffOrigine affOrigine;

uint8_t AFFATTR(uint8_t avantPlan, uint8_t arrierePlan);
void AFFRELIEF(int16_t couleurHautGauche, int16_t couleurBasDroite, int16_t x0, int16_t y0,
               int16_t x1, int16_t y1);
// Absolute cells; the fill colour is a driver colour. A variant byte of 255 is -1.
void AFFCADRE(int16_t premiereColonne, int16_t premiereLigne, int16_t derniereColonne,
              int16_t derniereLigne, uint8_t style, int8_t variante, int16_t couleurFond,
              uint8_t remplir);
void AFFOBJCADRE(int16_t premiereColonne, int16_t premiereLigne, int16_t derniereColonne,
                 int16_t derniereLigne, uint8_t fond, uint8_t style, int8_t variante,
                 uint8_t remplir);
void AFFBOUTON(int16_t colonne, int16_t ligne, int16_t largeur, int16_t hauteur, uint8_t jeu,
               uint16_t style, int8_t variante, const char* libelle);
int16_t AFFOBJTEXTE(int16_t colonne, int16_t ligne, int16_t longueurMax, uint8_t avantPlan,
                    uint8_t arrierePlan, uint8_t style, const char* texte);
void AFFSAISIE(int16_t colonne, int16_t ligne, int16_t largeur, int16_t hauteur, uint8_t avantPlan,
               uint8_t arrierePlan, uint8_t style, const char* texte);
void AFFOBJPAVE(int16_t premiereColonne, int16_t premiereLigne, int16_t derniereColonne,
                int16_t derniereLigne, uint8_t couleur);
void AFFCASE(int16_t colonne, int16_t ligne, int16_t largeur, int16_t hauteur, uint8_t avantPlan,
             uint8_t arrierePlan, uint8_t style, uint8_t etat, const char* libelle);
void AFFCHOIX(int16_t colonne, int16_t ligne, int16_t largeur, int16_t hauteur, uint8_t avantPlan,
              uint8_t arrierePlan, uint8_t style, uint8_t etat, const char* libelle);
// contenu: list content object or -1; indice: the one row to draw or -1 for all.
void AFFLISTE(int16_t colonne, int16_t ligne, int16_t largeur, int16_t nombreLignes,
              uint8_t avantPlan, uint8_t arrierePlan, uint8_t style, int16_t contenu,
              int16_t indice, int16_t surlignee);
void AFFMARQUES(int16_t premiereColonne, int16_t premiereLigne, int16_t derniereColonne,
                int16_t derniereLigne);
void AFFTITRE(const char* titre, uint8_t actif, uint8_t arrierePlan);
void AFFICONE(int16_t colonne, int16_t ligne, int16_t icone);
int16_t AFFPALTAILLE();
void AFFPALETTE(const uint8_t* palette);
void AFFTABLECOUL(int16_t icones);
void AFFICONESFIN();

// The icons of the strip.
enum : int16_t {
    kAffIconeCase = 0,   // check box off (1: on)
    kAffIconeChoix = 2,  // choice button off (3: on)
    kAffIconeFermer = 4, // close box of a title bar
};
