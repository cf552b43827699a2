// The disk error handler: the French dialog that replaces the DOS critical-error prompt, and the
// repaint flag that the command entry and the dialog loop act upon afterwards.
#pragma once

#include <cstdint>

// The critical-error handler (installed by "INI"): ah bit 7 set for an error that is not a disk
// error, bit 0 set for a write; al the drive (0 = A:, 1 = B:, 2 and above hard disks); the low
// byte of di the error code (0 write-protected, 2 not ready, 4 data error, 6 seek error ...).
// Shows the box, waits for R, Q or P (either case; other keys beep) and answers 1 (retry), 2
// (terminate: the driver is back in text mode and the mouse removed), or for P 0 (ignore: a read
// of a floppy with a data or seek error) or 3 (fail: every other case). Uses no MM object and no
// window; the clip window is the caller's again afterwards and the repaint flag is set.
uint8_t ERRDISQUE(uint8_t ah, uint8_t al, uint16_t di);
// Repaints what the dialog covered (columns 5 to 75, rows 5 to 23) from the window stack.
void ERRDISQUEREAFF();
bool ERRDISQUEREPEINDRE(); // the repaint flag
void ERRDISQUEPOSERDRAPEAU(bool leve);
// When the flag is set: clears it and repaints the area (the command entry, the dialog after a
// drag, the developer console's loop).
void ERRDISQUEREPEINDRESIBESOIN();
