// vekpg: screen files (.PG) from a readable text source and back.
//   vekpg compile SOURCE OUT.PG
//   vekpg decompile IN.PG OUT
// "-" names the standard input or output.
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "outil.h"
#include "pgtext.h"

namespace {

const char kUsage[] = "usage: vekpg compile SOURCE OUT.PG\n"
                      "       vekpg decompile IN.PG OUT\n";

const char kAide[] =
    "usage: vekpg compile SOURCE OUT.PG\n"
    "       vekpg decompile IN.PG OUT\n"
    "Screen files (.PG) from a readable text source, one object per line, and back; '-' names\n"
    "the standard input or output. Errors and warnings name the line and the field; warnings\n"
    "do not stop the compile.\n"
    "\n"
    "  -h, --help     this help\n"
    "  --version      the version\n"
    "\n"
    "Exit codes: 0 done (warnings may have been printed), 1 the input has errors or a file\n"
    "cannot be read or written, 2 a wrong command line.\n";

} // namespace

// Both commands read the whole input, convert it in memory and only then write, so a failed
// conversion leaves OUT untouched. Messages go to standard error, which keeps them out of the
// result when OUT is "-".
int main(int argc, char** argv) {
    outil::optionsCommunes(argc, argv, "vekpg", kAide);
    if (argc < 2) return outil::erreurUsage("vekpg", "a command is needed", kUsage);
    std::string command = argv[1];
    // Checked before the argument count, so that a misspelt command is named even when files are
    // missing.
    if (command != "compile" && command != "decompile")
        return outil::erreurUsage("vekpg", "unknown command '" + command + "'", kUsage);
    if (argc != 4) return outil::erreurUsage("vekpg", command + " takes two files", kUsage);
    std::string in = argv[2], out = argv[3];
    std::string input, pourquoi;
    if (!outil::lireTout(in, input, &pourquoi)) {
        std::cerr << "vekpg: cannot read " << in << pourquoi << "\n";
        return outil::kEchec;
    }
    // Name used in front of diagnostics about the contents; "-" would read badly before a line
    // number, as in "-:3:".
    std::string shown = in == "-" ? "<stdin>" : in;
    if (command == "compile") {
        vekpg::CompileResult r = vekpg::compile(input);
        // Errors and warnings are both printed before the errors decide the exit code, so the user
        // sees all that compile found in one run.
        for (const vekpg::Diagnostic& d : r.errors) std::cerr << vekpg::format(d, shown) << "\n";
        for (const vekpg::Diagnostic& d : r.warnings)
            std::cerr << vekpg::format(d, shown) << " (warning)\n";
        if (!r.errors.empty()) return outil::kEchec;
        // The view only borrows r.bytes, so r has to live until ecrireTout returns; the length is
        // passed with it because the bytes may hold NULs.
        if (!outil::ecrireTout(
                out, std::string_view(reinterpret_cast<const char*>(r.bytes.data()), r.bytes.size()))) {
            std::cerr << "vekpg: cannot write " << out << "\n";
            return outil::kEchec;
        }
        return outil::kSucces;
    }
    std::string text, error;
    if (!vekpg::decompile(std::vector<uint8_t>(input.begin(), input.end()), text, error)) {
        // A file that is plainly of another type is named as such rather than by its first bad
        // record.
        if (const std::string genre = outil::autreGenre(std::string_view(input).substr(0, 64));
            !genre.empty())
            error = "not a screen file: " + genre +
                    (genre == "a text file" ? " (compile reads screen sources)" : "");
        std::cerr << shown << ": " << error << "\n";
        return outil::kEchec;
    }
    // The text is complete at this point, so a write failure is the only thing left that can
    // change the exit code.
    if (!outil::ecrireTout(out, text)) {
        std::cerr << "vekpg: cannot write " << out << "\n";
        return outil::kEchec;
    }
    return outil::kSucces;
}
