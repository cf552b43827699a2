// vekpal's core: palette records (.PAL) between a readable text and their bytes. The text of any
// record of 32 bytes or more gives back the same bytes.
#pragma once

#include <string>

namespace vekpal {

// The bytes of a palette text; false with "SOURCE:LINE: message" (or "SOURCE: message") in
// 'erreur' at its first mistake.
bool versPal(const std::string& texte, const std::string& source, std::string& octets,
             std::string& erreur);

// The text of a palette record; false with "SOURCE: message" in 'erreur' when the bytes are too
// few or plainly of another type of file.
bool versTexte(const std::string& octets, const std::string& source, std::string& texte,
               std::string& erreur);

} // namespace vekpal
