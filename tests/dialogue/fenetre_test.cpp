// A dialog in the SDL window: keys, typed text and clicks arrive as SDL events, as the user's
// keyboard and mouse give them, and end the dialog with the exit commands of the headless runs.
#include "fixture.h"

#if __has_include(<SDL.h>)
#include <SDL.h>

#include <string>

#include "display/display.h"
#include "screens/screens.h"

namespace dlgtest {
namespace {

constexpr char kFiche[] =
    "window col=500 row=500 width=40 height=10 background=7 current=-1 movable=1 title_flag=1 "
    "title=\"Fiche\"\n"
    "field col=2 row=1 width=12 height=1 name=\"NOM\" fg=0 style=0 state=0 key=\"\" format=\"T\" "
    "flags=0 digits=0 decimals=0 content=\"\"\n"
    "button col=2 row=3 width=10 height=2 name=\"OK\" colours=0 style=3 state=0 key=\"\" "
    "label=\"OK\" action=\"\"\n";

class DialogueFenetre : public NoyauFenetre {
  protected:
    static void touche(SDL_Scancode sc, SDL_Keycode sym, const char* texte = nullptr) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.scancode = sc;
        e.key.keysym.sym = sym;
        SDL_PushEvent(&e);
        if (texte != nullptr) {
            SDL_Event t{};
            t.type = SDL_TEXTINPUT;
            SDL_strlcpy(t.text.text, texte, sizeof t.text.text);
            SDL_PushEvent(&t);
        }
        e.type = SDL_KEYUP;
        e.key.state = SDL_RELEASED;
        SDL_PushEvent(&e);
    }
    // A left click at a pixel of the mode: the offscreen window shows it at scale 1.
    static void clic(int x, int y) {
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = x;
            e.button.y = y;
            SDL_PushEvent(&e);
        }
    }
};

TEST_F(DialogueFenetre, KeysTextAndClicksFromTheWindow) {
    ASSERT_EQ(ouvrir("FICHE", kFiche), 0);
    touche(SDL_SCANCODE_D, SDLK_d, "d");
    touche(SDL_SCANCODE_F1, SDLK_F1);
    cmd("DIA");
    EXPECT_STREQ(bloc.commande_sortie, "TOU F1") << "the typed letter went into the field";
    EXPECT_STREQ(bloc.contenu_champ, "d");
    touche(SDL_SCANCODE_TAB, SDLK_TAB);
    cmd("DIA");
    EXPECT_STREQ(bloc.commande_sortie, "CHA OK");
    ECRSOMMET();
    const EcrEntree f = ECRPILE().sommet;
    const int hauteur = affEtat.hauteurCellule;
    clic((f.gauche + 4) * 8 + 4, (f.haut + 3) * hauteur + hauteur / 2);
    cmd("DIA");
    EXPECT_STREQ(bloc.commande_sortie, "VAL OK");
    EXPECT_EQ(bloc.click_souris, 1);
    touche(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
    cmd("DIA");
    EXPECT_STREQ(bloc.commande_sortie, "VAL ECHAP");
}

} // namespace
} // namespace dlgtest
#endif
