/* Code page 850 <-> UTF-8 for the texts the application exchanges with the kernel. */
#include "cp850.h"

#include <stdint.h>

/* Unicode code points of the bytes 80h to FFh of code page 850. */
static const uint16_t haut850[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

/* One UTF-8 sequence from *s: its code point (0xFFFD for a malformed one); *s moves past it. */
static uint32_t lireUtf8(const unsigned char** s) {
    const unsigned char* p = *s;
    uint32_t c = *p++;
    /* The lead byte tells how many continuation bytes follow: C3h announces one, E2h two, F0h
       three. */
    int suite = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    /* A continuation byte with no lead is consumed alone, so the caller's loop still moves
       forward. */
    if (c >= 0x80 && suite == 0) {
        *s = p;
        return 0xFFFD;
    }
    /* Keeps the payload bits of the lead byte. For "é" (C3h A9h), C3h & 1Fh gives 3, and the loop
       then makes (3 << 6) | 29h = E9h. */
    if (suite) c &= 0x3F >> suite;
    for (int i = 0; i < suite; i++) {
        /* The terminating NUL fails this test too, so a sequence cut short by the end of the text
           is never read past. The offending byte is not consumed: the next call decodes it afresh. */
        if ((*p & 0xC0) != 0x80) {
            *s = p;
            return 0xFFFD;
        }
        c = (c << 6) | (*p++ & 0x3F);
    }
    *s = p;
    return c;
}

size_t versCp850(const char* utf8, char* dest, size_t room) {
    size_t n = 0;
    /* Without room even for the NUL, dest is left untouched. */
    if (room == 0) return 0;
    const unsigned char* s = (const unsigned char*)utf8;
    while (*s && n + 1 < room) {
        uint32_t c = lireUtf8(&s);
        /* Stays '?' when the table has no match, which includes the FFFDh of a malformed sequence. */
        char b = '?';
        if (c < 0x80) {
            b = (char)c;
        } else {
            /* The position in the table gives the byte: E9h stands at index 2, hence 82h. */
            for (int i = 0; i < 128; i++)
                if (haut850[i] == c) b = (char)(0x80 + i);
        }
        dest[n++] = b;
    }
    dest[n] = '\0';
    return n;
}

size_t versUtf8(const char* cp850, char* dest, size_t room) {
    size_t n = 0;
    if (room == 0) return 0;
    for (const unsigned char* s = (const unsigned char*)cp850; *s; s++) {
        uint32_t c = *s < 0x80 ? *s : haut850[*s - 0x80];
        /* Three bytes are enough, since the table's 16-bit entries stay below 10000h. */
        unsigned char octets[3];
        size_t k;
        if (c < 0x80) {
            octets[0] = (unsigned char)c;
            k = 1;
        } else if (c < 0x800) {
            octets[0] = (unsigned char)(0xC0 | (c >> 6));
            octets[1] = (unsigned char)(0x80 | (c & 0x3F));
            k = 2;
        } else {
            /* For example 2500h becomes E2h 94h 80h. */
            octets[0] = (unsigned char)(0xE0 | (c >> 12));
            octets[1] = (unsigned char)(0x80 | ((c >> 6) & 0x3F));
            octets[2] = (unsigned char)(0x80 | (c & 0x3F));
            k = 3;
        }
        /* The whole sequence and the final NUL must fit before its first byte is copied, so dest
           never ends in half a character. */
        if (n + k + 1 > room) break;
        for (size_t i = 0; i < k; i++) dest[n++] = (char)octets[i];
    }
    dest[n] = '\0';
    return n;
}
