// Shared between the files of the input subsystem: the caret's blink state, read by the poll.
#pragma once

#include <cstdint>

// One blink step: when the phase has lasted more than 8 ticks a new one starts, and a blinking
// caret changes phase inside a drawing bracket.
void curseurPasClignotement();
bool curseurClignote();
uint16_t curseurDebutPhase();
// Keys taken by CLAVLIRE so far: the poll tells a key it reported already from a new one.
uint32_t clavLectures();
