// vekpg's core: screen files (.PG) to a readable text, one object per line with every field of
// the record named, and back. The text of any screen whose records can be walked compiles back to
// the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vekpg {

// One problem found in a source: the line (1-based, 0 for the screen as a whole) and the field
// it concerns (empty when none).
struct Diagnostic {
    int line = 0;
    std::string field;
    std::string message;
};

struct CompileResult {
    std::vector<uint8_t> bytes; // valid only when 'errors' is empty
    std::vector<Diagnostic> errors;
    std::vector<Diagnostic> warnings; // the screen compiles but the kernel would refuse it
};

// Compiles a UTF-8 source into screen file bytes.
CompileResult compile(std::string_view source);

// Writes the source of a screen; false with a message naming the offset when its records cannot
// be walked (a length below 5, past the end, or a trailer that differs from the length).
bool decompile(const std::vector<uint8_t>& screen, std::string& text, std::string& error);

// "name:line: field 'f': message".
std::string format(const Diagnostic& d, const std::string& name);

} // namespace vekpg
