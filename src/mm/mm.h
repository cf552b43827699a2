// The memory manager: numbered objects in a compacted working-memory heap, swapped out to RAM
// pages and the swap file MM.TMP, with usage levels, usage counts and eviction.
// The fourteen public operations have the signatures of the initialisation table (vek/vek.h).
#pragma once

#include <cstdint>

#include "vek/vek.h"

// The public object address table: entry n is object n's data in working memory, or null. An
// address holds only until the next operation that creates, deletes, resizes, reloads or swaps
// out an object; read it again after such a call.
extern void* mmAdresses[VEK_MM_OBJETS];

// travail, kxms, kfichier and p0..p2 are taken as unsigned 16-bit numbers (travail 60000 is
// 60000); kram is signed (negative: all free memory but that many Kbytes).
int16_t MMINI(int16_t travail, int16_t kram, int16_t kxms, int16_t kfichier, int16_t p0, int16_t p1,
              int16_t p2, const char* repertoire);
void MMFERMER();
int16_t mmdebut();
void mmfin();
int16_t mmuti(int16_t objet);
int16_t mmsto(int16_t objet);
int16_t mmmodif(int16_t objet);
int16_t mmcre(uint16_t taille, int16_t priorite);
int16_t mmcons(int16_t objet, int16_t valeur);
int16_t mmlib(int16_t objet);
int16_t mmrea(int16_t objet, uint16_t taille);
uint16_t mmtai(int16_t objet);
void mmopt(int16_t drapeau);
void mmrapport(int16_t drapeau);

// The MM's state for the rest of the kernel: the last MM error code (0 when none), whether a
// failure of the MM itself has blocked all object work, and whether the MM is initialised.
uint8_t mmCodeErreur();
bool mmBloque();
bool mmInitialise();
