// What every vek tool does the same way: --help and --version, usage errors, exit codes, and
// recognising a file that is plainly of another type than the one a command reads.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace outil {

// Exit codes shared by the tools.
constexpr int kSucces = 0;
constexpr int kEchec = 1; // an input is wrong, or a file cannot be read or written
constexpr int kUsage = 2; // a wrong command line

// Handles "--help"/"-h" (the help on standard output, exit 0) and "--version" (exit 0) anywhere
// on the command line; returns otherwise.
void optionsCommunes(int argc, char** argv, const char* programme, const char* aide);

// A usage error: "programme: message", the usage lines and a pointer to --help on standard error.
// Returns kUsage.
int erreurUsage(const char* programme, const std::string& message, const char* usage);

// The most bytes a tool reads from one input: more is no file of the tools (an endless stream such
// as /dev/zero), and is refused instead of filling the memory.
constexpr size_t kLectureMax = size_t(1) << 30;

// The whole file 'nom' ("-": the standard input) into 'octets'; false when it cannot be opened or
// read to its end (a folder, an I/O error), or holds more than 'max' bytes: 'pourquoi' (when
// given) then says so, ": larger than 1 GiB", and is emptied otherwise.
bool lireTout(const std::string& nom, std::string& octets, std::string* pourquoi = nullptr,
              size_t max = kLectureMax);

// 'octets' into the file 'nom' ("-": the standard output), created or replaced; false when any of
// them could not be written, a full disk included. A file that could not be written whole is left
// as it was before.
bool ecrireTout(const std::string& nom, std::string_view octets);

// What a file whose first bytes are 'debut' plainly is, when it is not a bitmap, palette or screen
// file: "a PNG image", "a text file", "a program or library (ELF)"; empty when it may be one.
std::string autreGenre(std::string_view debut);

} // namespace outil
