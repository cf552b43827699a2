/* Texts between the application (UTF-8, as in its data file and sources) and the kernel (code
 * page 850). */
#ifndef CLIENTS_CP850_H
#define CLIENTS_CP850_H

#include <stddef.h>

/* UTF-8 to code page 850 into dest (room bytes, NUL included); a character that code page 850
 * does not have becomes '?'. Returns the length written. */
size_t versCp850(const char* utf8, char* dest, size_t room);
/* Code page 850 to UTF-8; the text is cut at a character boundary when room runs out. */
size_t versUtf8(const char* cp850, char* dest, size_t room);

#endif
