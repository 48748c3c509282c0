// translate_driver: translates every OpenGL program of the effects it is
// given to GLSL, as one process, for the translation benchmark
// (bench/run_emit_peers.sh) and for looking at the output.
//
//   translate_driver [--es] [--out DIR] [--quiet] [--program T.P.S[.E]] EFFECT...
//
// --program translates only the program at technique T, pass P, state
// assignment S (indices from 0; T.P.S.E for element E of the program array
// the state indexes), without listing the others first.
// With --out, each program is written to DIR/<effect>.<t>.<p>.<s>.vert|tesc|tese|geom|frag
// (<t>.<p>.<s>.<element> for an element of a program array);
// otherwise the GLSL goes to standard output unless --quiet. Failures are
// listed on standard error; the exit status is 1 when any program failed.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "emit/ProgramTranslation.h"

int main(int argc, char** argv)
{
    cgfx::GlslDialect dialect;
    std::string outDir;
    bool quiet = false;
    bool one = false;
    cgfx::ProgramSite only;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--es") dialect = cgfx::GlslDialect{300, true};
        else if (a == "--quiet") quiet = true;
        else if (a == "--out" && i + 1 < argc) outDir = argv[++i];
        else if (a == "--program" && i + 1 < argc) {
            const int read = std::sscanf(argv[++i], "%d.%d.%d.%d", &only.technique, &only.pass, &only.state, &only.element);
            one = read == 3 || read == 4;
            if (!one) {
                std::cerr << "--program takes T.P.S or T.P.S.E\n";
                return 2;
            }
        }
        else files.push_back(a);
    }
    if (files.empty()) {
        std::cerr << "usage: translate_driver [--es] [--out DIR] [--quiet] EFFECT...\n";
        return 2;
    }
    int failures = 0;
    for (const std::string& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        cgfx::TranslationRequest request;
        request.source = source;
        request.path = file;
        request.dialect = dialect;
        request.geometryPrograms = true;
        std::vector<cgfx::ProgramListing> programs;
        if (one) programs.push_back(cgfx::ProgramListing{only, cgfx::ShaderStage::Vertex, "", ""});
        else programs = cgfx::listPrograms(request);
        for (const cgfx::ProgramListing& p : programs) {
            request.site = p.site;
            const cgfx::TranslatedProgram t = cgfx::translateProgram(request);
            if (!t.ok) {
                ++failures;
                std::cerr << t.listing;
                continue;
            }
            static constexpr const char* kExtensions[] = {"vert", "frag", "geom", "tesc", "tese"};
            const char* ext = kExtensions[static_cast<int>(t.stage)];
            if (!outDir.empty()) {
                // an element of a program array: <t>.<p>.<s>.<element>
                const std::string element = p.site.element >= 0 ? "." + std::to_string(p.site.element) : "";
                const std::string name = std::filesystem::path(file).filename().string() + "." +
                                         std::to_string(p.site.technique) + "." + std::to_string(p.site.pass) + "." +
                                         std::to_string(p.site.state) + element + "." + ext;
                std::ofstream(std::filesystem::path(outDir) / name, std::ios::binary) << t.glsl;
            } else if (!quiet) {
                std::cout << "// " << file << " technique " << p.site.technique << " pass " << p.site.pass
                          << " state " << p.site.state
                          << (p.site.element >= 0 ? " element " + std::to_string(p.site.element) : "") << " (" << t.entry << ", " << t.profile << ")\n"
                          << t.glsl << "\n";
            }
        }
    }
    return failures ? 1 : 0;
}
