// vekpg: screen files (.PG) from a readable text source and back.
//   vekpg compile SOURCE OUT.PG
//   vekpg decompile IN.PG OUT
// "-" names the standard input or output.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "pgtext.h"

namespace {

int usage() {
    std::cerr << "usage: vekpg compile SOURCE OUT.PG\n"
                 "       vekpg decompile IN.PG OUT\n"
                 "(- for the standard input or output)\n";
    return 2;
}

bool readAll(const std::string& name, std::string& out) {
    if (name == "-") {
        std::ostringstream s;
        s << std::cin.rdbuf();
        out = s.str();
        return true;
    }
    std::ifstream in(name, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool writeAll(const std::string& name, const std::string& bytes) {
    if (name == "-") {
        std::cout.write(bytes.data(), std::streamsize(bytes.size()));
        std::cout.flush();
        return bool(std::cout);
    }
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    out.close();
    return bool(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) return usage();
    std::string command = argv[1], in = argv[2], out = argv[3];
    std::string input;
    if (command != "compile" && command != "decompile") return usage();
    if (!readAll(in, input)) {
        std::cerr << "vekpg: cannot read " << in << "\n";
        return 1;
    }
    std::string shown = in == "-" ? "<stdin>" : in;
    if (command == "compile") {
        vekpg::CompileResult r = vekpg::compile(input);
        for (const vekpg::Diagnostic& d : r.errors) std::cerr << vekpg::format(d, shown) << "\n";
        for (const vekpg::Diagnostic& d : r.warnings)
            std::cerr << vekpg::format(d, shown) << " (warning)\n";
        if (!r.errors.empty()) return 1;
        if (!writeAll(out, std::string(r.bytes.begin(), r.bytes.end()))) {
            std::cerr << "vekpg: cannot write " << out << "\n";
            return 1;
        }
        return 0;
    }
    std::string text, error;
    if (!vekpg::decompile(std::vector<uint8_t>(input.begin(), input.end()), text, error)) {
        std::cerr << shown << ": " << error << "\n";
        return 1;
    }
    if (!writeAll(out, text)) {
        std::cerr << "vekpg: cannot write " << out << "\n";
        return 1;
    }
    return 0;
}
