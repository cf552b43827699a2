// Base services: strings with the kernel's folding, numbers, date texts, DOS files with 1-based
// positions, DOS memory, clock, speaker, keyboard, console messages with the log, fatal stop.
// Texts are NUL-terminated code page 850 bytes; every routine keeps the DOS-era results.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- Strings and memory ---------------------------------------------------------------------
void CHNCOPIER(char* destination, const char* source);
void CHNCOPIERN(char* destination, const char* source, uint16_t n);
uint16_t CHNLONGUEUR(const char* texte);
int16_t CHNCOMPARER(const char* a, const char* b);
int16_t CHNCOMPARERN(const char* a, const char* b, uint16_t n);
void CHNAJOUTER(char* destination, const char* source);
char CHNMAJ(char c);
void CHNMAJUSCULES(char* texte);
int16_t CHNCOMPARERMAJ(const char* a, const char* b);
int16_t CHNCOMPARERMAJN(const char* a, const char* b, uint16_t n);
void CHNLARGEUR(char* texte, uint16_t largeur);
uint16_t CHNLONGUTILE(const char* texte);
int16_t CHNPOSITION(const char* texte, char c);
uint16_t CHNSAUTER(const char* texte, uint16_t debut, const char* ensemble);
void CHNSEPARATEURS(const char* ensemble);
uint16_t CHNMOT(const char* texte, uint16_t* position, uint16_t* fin);
void MEMCOPIER(void* destination, const void* source, uint32_t nombre);
void MEMREMPLIR(void* zone, uint32_t nombre, uint8_t octet);

// Bounded copy used wherever the kernel copies into a fixed-size field: copies at most room - 1
// bytes of the source and always terminates (room 0 writes nothing). Returns the bytes copied.
size_t CHNCOPIERBORNE(char* destination, size_t room, const char* source);
// Bounded append: appends what fits of the source, always terminated.
size_t CHNAJOUTERBORNE(char* destination, size_t room, const char* source);
template <size_t N> size_t CHNCOPIERBORNE(char (&destination)[N], const char* source) {
    return CHNCOPIERBORNE(destination, N, source);
}

// ---- Numbers -----------------------------------------------------------------------------------
int16_t NUMLIRE(const char* texte);
void NUMECRIRE(int16_t valeur, char* destination); // destination needs 7 bytes
int16_t NUMABS(int16_t valeur);
int16_t NUMBORNER(int16_t valeur, int16_t bas, int16_t haut);
int16_t NUMINTERVALLE(int16_t* premier, int16_t* dernier, int16_t bas, int16_t haut);

// ---- Date texts --------------------------------------------------------------------------------
int16_t DATJOURSMOIS(int16_t mois, int16_t annee);
int16_t DATVALIDE(char* texte);
void DATPERMUTER(char* texte);
void DATBARRES(char* texte); // the area needs 9 bytes
void DATSANSBARRES(char* texte);
void DATTEXTE(char* destination); // 9 bytes
void DATJOUR(char* destination);  // 4 bytes
void DATHEURE(char* destination); // 9 bytes

// ---- Files (handles 16-bit, -1 = no file; positions 1-based) ------------------------------------
int16_t FICOUVRIR(const char* nom, int16_t mode, int16_t creerSiAbsent, int16_t creerToujours);
int16_t FICFERMER(int16_t handle);
int32_t FICTAILLE(int16_t handle);
int16_t FICECRIRE(int16_t handle, int32_t position, uint16_t nombre, const void* tampon);
int16_t FICLIRE(int16_t handle, int32_t position, uint16_t nombre, void* tampon);
int16_t FICSUPPRIMER(const char* nom);
int32_t FICTAILLENOM(const char* nom);
uint16_t FICCHARGER(const char* nom, void* tampon, uint16_t maximum);
int16_t FICCODEERREUR();               // the file error code of the last failed operation
void FICCODEERREURPOSER(int16_t code); // tests and the initialisation reset it

// The search order for the kernel's own files: the bare name, "VEK3\", "\VEK3\", "C:\VEK3\".
// Probes with FICOUVRIR (mode 0) or FICTAILLENOM; writes the first name that answers into
// 'trouve' (room bytes, at least 81) and returns 1, else 0. A probe by size also gives the size
// it found in 'taille' when that is not null.
enum class FicSonde { Ouvrir, TailleNom };
int16_t FICRECHERCHER(const char* nom, FicSonde sonde, char* trouve, size_t room,
                      int32_t* taille = nullptr);
// Several candidate names tried in a row (FICRECHERCHER is one such search): while one lives, the
// folders that matching the names reads are read once.
class FicRecherche {
  public:
    FicRecherche();
    ~FicRecherche();
    FicRecherche(const FicRecherche&) = delete;
    FicRecherche& operator=(const FicRecherche&) = delete;
};

// ---- DOS memory, clock, speaker, keyboard -------------------------------------------------------
void* DOSALLOUER(uint32_t taille);
int16_t DOSLIBERER(void* adresse);
uint32_t DOSPLUSGRANDBLOC(); // bytes of the largest free block of DOS memory

uint16_t TEMPSTOPS();
uint32_t TEMPSTOPS32();
void TEMPSATTENDRE(uint16_t tops);
void SONNER(uint16_t diviseur, uint16_t tops);
uint16_t CLAVBIOS();

// ---- Messages and ending ------------------------------------------------------------------------
void MSGECRIRE(const char* texte);
void MSGATTENTE(const char* texte);
void MSGJOURNAL(int16_t actif, const char* nom);
using ProcedureArret = void (*)();
void ARRETPROCEDURE(ProcedureArret procedure);
[[noreturn]] void ARRETFATAL(uint8_t code);

// The critical-error handler with the DOS interface: ah (bit 7 set: not a disk error; bit 0 set:
// write), al (drive, 0 = A:), di (error code in the low byte) -> 0 ignore, 1 retry, 2 terminate,
// 3 fail.
using ErrDisqueGestionnaire = uint8_t (*)(uint8_t ah, uint8_t al, uint16_t di);
void ERRDISQUEPOSER(ErrDisqueGestionnaire gestionnaire);
void ERRDISQUERETIRER();
