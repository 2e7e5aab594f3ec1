// Reads a listing of functions as objdump splits them into instructions and checks that our decoder, walking each
// function's bytes from its start, lands on exactly the same boundaries. Prints every disagreement.
//   hook_decode_listing LISTING
// LISTING: a line "F name" starts a function; each following line holds one instruction's bytes in hex.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hooking/decoder.h"

using kelvane::hooking::Decode;
using kelvane::hooking::Instruction;

namespace {

struct Function {
    std::string name;
    std::vector<uint8_t> bytes;
    std::vector<size_t> boundaries;  // start of each instruction, then the end
};

size_t g_functions = 0, g_instructions = 0, g_failures = 0;

void Check(const Function& f) {
    if (f.bytes.empty()) return;
    ++g_functions;
    size_t at = 0;
    for (size_t i = 0; i + 1 < f.boundaries.size(); ++i) {
        Instruction in;
        const bool ok = Decode(f.bytes.data() + at, f.bytes.size() - at, in);
        const size_t want = f.boundaries[i + 1] - f.boundaries[i];
        if (!ok || in.length != want) {
            ++g_failures;
            std::printf("%s+0x%zx: objdump %zu bytes, decoder %s:", f.name.c_str(), at, want,
                        ok ? std::to_string(in.length).c_str() : "refused");
            for (size_t k = 0; k < want; ++k) std::printf(" %02x", f.bytes[at + k]);
            std::printf("\n");
            return;
        }
        ++g_instructions;
        at += in.length;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: hook_decode_listing LISTING\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    Function f;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("F ", 0) == 0) {
            Check(f);
            f = Function{line.substr(2), {}, {0}};
            continue;
        }
        std::istringstream hex(line);
        std::string h;
        while (hex >> h) f.bytes.push_back(static_cast<uint8_t>(std::strtoul(h.c_str(), nullptr, 16)));
        f.boundaries.push_back(f.bytes.size());
    }
    Check(f);
    std::printf("%zu functions, %zu instructions agree, %zu functions disagree\n", g_functions, g_instructions,
                g_failures);
    return g_failures == 0 && g_instructions > 0 ? 0 : 1;
}
