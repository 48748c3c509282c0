// The back end's entry point: reads the effect again with every function
// body kept, finds the program of the pass, types it and writes it.
#include <filesystem>
#include <optional>

#include "ast/Arena.h"
#include "check/Catalogue.h"
#include "check/Checker.h"
#include "emit/GlslWriter.h"
#include "emit/ProgramTranslation.h"
#include "front/Diagnostics.h"
#include "parse/Parser.h"
#include "parse/TokenView.h"
#include "preprocess/Preprocessor.h"
#include "type/TypeError.h"
#include "type/Typer.h"

namespace cgfx {
namespace {

// Listing lines of the back end: the Cg file and line of the construct.
constexpr int kTranslateErrorCode = 3001;

// Maps a state name in a pass to the stage it binds. `name` has to be lower case, because
// stageFor() lowers the name from the effect before comparing and an entry with a capital would
// match nothing.
struct ProgramState {
    std::string_view name;
    ShaderStage stage;
};

// Several spellings share a stage: `VertexProgram` and `vertexshader` both come out as Vertex. The
// names differ from one another, so the order of the entries does not matter.
constexpr ProgramState kProgramStates[] = {
    {"vertexprogram", ShaderStage::Vertex},      {"vertexshader", ShaderStage::Vertex},
    {"fragmentprogram", ShaderStage::Fragment},  {"pixelshader", ShaderStage::Fragment},
    {"fragmentshader", ShaderStage::Fragment},   {"geometryprogram", ShaderStage::Geometry},
    {"geometryshader", ShaderStage::Geometry},   {"tessellationcontrolprogram", ShaderStage::TessControl},
    {"tessellationevaluationprogram", ShaderStage::TessEvaluation},
};

// Changes A to Z by arithmetic, so the result does not depend on the C locale; all other bytes are
// copied as they are.
std::string lowered(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The GL profiles by name; Direct3D and other profiles are refused.
bool isGlProfile(std::string_view p)
{
    // The match is exact and case-sensitive. "latest" is accepted here although it names no stage;
    // whether a profile suits the stage is decided afterwards in checkProfile().
    static constexpr std::string_view kGl[] = {
        "arbvp1", "vp20", "vp30", "vp40", "gp4vp", "gp5vp", "glslv", "gpu_vp", "arbfp1", "fp20", "fp30",
        "fp30unlimited", "fp40", "fp40unlimited", "gp4fp", "gp5fp", "glslf", "gpu_fp", "gp4gp", "gp5gp",
        "glslg", "gpu_gp", "gp5tcp", "gp5tep", "latest",
    };
    for (std::string_view g : kGl)
        if (g == p) return true;
    return false;
}

// Builds the include lookup handed to the preprocessor. The directories are captured by value, so
// the returned function does not depend on the caller's vector staying alive.
IncludeResolver resolverFor(const std::vector<std::string>& directories)
{
    return [directories](const std::string& including, const std::string& name) -> std::optional<IncludedFile> {
        // The lookup relative to the including file comes first, so a file found there hides one
        // of the same name in the include directories. After that the directories are tried in the
        // order given and the first hit wins.
        if (auto file = resolveIncludeFromDisk(including, name)) return file;
        for (const std::string& d : directories) {
            // With an error code, is_regular_file() reports a missing or unreadable path as false
            // instead of throwing, so the search goes on with the next directory.
            std::error_code error;
            const std::filesystem::path p = std::filesystem::path(d) / name;
            // `p` already contains the directory, so no including file is passed along.
            if (std::filesystem::is_regular_file(p, error))
                if (auto file = resolveIncludeFromDisk("", p.string())) return file;
        }
        return std::nullopt;
    };
}

// The work on one request. run() and list() both begin with parseAndCheck(), which fills _view,
// _arena and _diagnostics; the later steps carry token indices around and turn them back into text
// or positions through _view. The parse tree is therefore used only while this object lives.
class Translation {
public:
    explicit Translation(const TranslationRequest& r) : _request(r), _preprocessor(_diagnostics, resolverFor(r.includeDirectories)) {}

    // Turns a TranslateError from any step into a listing line. Other exceptions pass through to
    // translateProgram().
    TranslatedProgram run()
    {
        TranslatedProgram out;
        try {
            translate(out);
        } catch (const TranslateError& e) {
            // translate() fills `out` step by step, so a throw can leave half of the results
            // behind. The generated parts are emptied; profile, entry and stage keep what was
            // already set, so the caller can still tell which program failed.
            out.ok = false;
            out.glsl.clear();
            out.uniforms.clear();
            out.attributes.clear();
            out.sourceFiles.clear();
            out.lineOrigins.clear();
            out.listing += locate(e.token) + " : error C" + std::to_string(kTranslateErrorCode) + ": " + e.message + "\n";
        }
        return out;
    }

    // The request's source preprocessed, parsed and checked; what went wrong
    // is in _diagnostics.
    ParseResult parseAndCheck()
    {
        _view = std::make_unique<TokenView>();
        // A first guess at the number of tokens, about one for two characters: a source of 1000
        // bytes reserves 516.
        _view->reserve(_request.source.size() / 2 + 16);
        // The order is fixed: the preprocessor writes its tokens into the view, finish() closes
        // it, and only then may the parser read it.
        _preprocessor.run(_request.source, _request.path, *_view);
        _view->finish();
        Parser parser(*_view, _arena, _diagnostics);
        ParseResult parsed = parser.parse();
        // Nothing stops between the steps when one reports an error, so the checker also runs
        // after a failed parse. Callers have to test _diagnostics.hasErrors() before they use the
        // result.
        Checker checker(*_view, _request.states, _diagnostics);
        checker.run(parsed);
        return parsed;
    }

    // Finds every program that the effect's passes name. The indices in each ProgramSite are
    // counted the way findState() and compileOf() count them, so a site from here can be put into
    // a request. A source with errors gives an empty list.
    std::vector<ProgramListing> list()
    {
        std::vector<ProgramListing> out;
        const ParseResult parsed = parseAndCheck();
        if (_diagnostics.hasErrors()) return out;
        int technique = 0;
        for (int i = 0; i < parsed.program.declCount; ++i) {
            const Decl* d = parsed.program.decls[i];
            // Only techniques advance `technique`: a global followed by two techniques numbers
            // them 0 and 1. findState() uses the same test, and the two must stay alike or a site
            // would lead to another technique.
            if (d->kind != DeclKind::Technique || !d->technique) continue;
            const TechniqueDecl* t = d->technique;
            for (int p = 0; p < t->passCount; ++p)
                for (int s = 0; s < t->passes[p].stateCount; ++s) {
                    const StateAssignment& state = t->passes[p].states[s];
                    bool found = false;
                    const ShaderStage stage = stageFor(_view->text(state.name), found);
                    // Passes also hold states that bind no program; those are skipped without an
                    // error.
                    if (!found) continue;
                    if (const Expr* list = programArrayOf(parsed, state)) {
                        // `e` is the position in the brace list, counting the elements that are no
                        // compile expression: `{ compile ..., NULL, compile ... }` lists elements
                        // 0 and 2.
                        for (int e = 0; e < list->count; ++e) {
                            const Expr* compile = list->kids()[e];
                            if (compile->kind != ExprKind::Compile) continue;
                            out.push_back(ProgramListing{ProgramSite{technique, p, s, e}, stage, text(compile->token),
                                                         text(compile->aux)});
                        }
                        // A state that indexes an array is finished here; compileOf() with no
                        // element would find no single program in it and throw.
                        continue;
                    }
                    try {
                        // The -1 asks for the state's own value, not for an element of an array.
                        const Expr* compile = compileOf(parsed, state, -1);
                        out.push_back(ProgramListing{ProgramSite{technique, p, s}, stage, text(compile->token), text(compile->aux)});
                    } catch (const TranslateError&) {
                        // NULL or anything else: no program
                    }
                }
            ++technique;
        }
        return out;
    }

private:
    // The position as the listing shows it. File number 0 is the request's own source and is named
    // by its path; other numbers are looked up in the diagnostics. A negative token, or a failure
    // before there is a view, gives the path without a line.
    std::string locate(int token) const
    {
        if (token < 0 || !_view) return _request.path;
        const SourceLocation where = _view->location(token);
        const std::string& file = where.file == 0 ? _request.path : _diagnostics.fileName(where.file);
        return file + "(" + std::to_string(where.line) + ")";
    }

    std::string text(int token) const { return std::string(_view->text(token)); }

    // Takes the request from source to GLSL. Errors in the source itself end with the collected
    // listing; failures found after that are thrown as TranslateError. The binding has to be
    // complete before the typer and the writer run, since both are given values from it.
    void translate(TranslatedProgram& out)
    {
        const ParseResult parsed = parseAndCheck();
        if (_diagnostics.hasErrors()) {
            out.listing = _diagnostics.listing();
            return;
        }
        const StateAssignment& state = findState(parsed);
        ProgramBinding binding;
        binding.stage = stageOf(state);
        const Expr* compile = compileOf(parsed, state, _request.site.element);
        // Set before the checks below, so that these three are still filled when one of them
        // throws.
        out.profile = text(compile->token);
        out.entry = text(compile->aux);
        out.stage = binding.stage;
        checkProfile(compile, binding.stage);
        binding.entry = findEntry(parsed, compile);
        const Dialect dialect(_request.dialect);
        if (binding.stage == ShaderStage::Geometry) {
            // Two conditions apply: the caller must have asked for geometry programs, and the
            // dialect must have them.
            if (!_request.geometryPrograms)
                throw TranslateError{compile->token, "geometry programs are not translated for this caller"};
            dialect.require(GlslFeature::GeometryPrograms, compile->token);
            primitives(*binding.entry, binding);
        }
        if (binding.stage == ShaderStage::TessControl || binding.stage == ShaderStage::TessEvaluation) {
            dialect.require(GlslFeature::TessellationPrograms, compile->token);
            readTessellationModifiers(*_view, *binding.entry, compile->token, binding);
        }
        // The children of a compile expression are its arguments, kept in the order written.
        for (int i = 0; i < compile->count; ++i) binding.arguments.push_back(compile->kids()[i]);
        const ResolvedSpecialisation specialisation = resolve(parsed);
        Typer typer(*_view, parsed, specialisation);
        // primitives() leaves a positive count for a geometry entry. When there is none, the patch
        // size is passed instead.
        typer.setGeometryVertices(binding.geometryVertices > 0 ? binding.geometryVertices : binding.patchVertices);
        const TypedProgram typed = typer.run(*binding.entry, compile->kids(), compile->count);
        // Only typing tells how many uniform parameters the entry has, so the check comes after
        // it. `compile glslv main(a, b)` with one uniform parameter in `main` fails on 1 < 2;
        // fewer arguments than parameters pass.
        if (typed.entryUniforms.size() < binding.arguments.size())
            throw TranslateError{compile->token, "more compile arguments than uniform parameters of '" + out.entry + "'"};
        GlslWriter writer(*_view, parsed, typed, dialect, binding);
        writer.write(out);
        // The writer's line tokens describe the text it has written, so this follows write(). `ok`
        // is set last and thus only when every step has succeeded.
        mapLines(writer.lineTokens(), out);
        out.ok = true;
    }

    // The Cg file and line of each GLSL line, from the tokens it was
    // written for.
    void mapLines(const std::vector<int>& tokens, TranslatedProgram& out) const
    {
        // Index 0 is the request's own file even when no GLSL line comes from it.
        out.sourceFiles.assign(1, _request.path);
        std::vector<int> fileIndex;  // the preprocessor's file number -> index in sourceFiles
        out.lineOrigins.clear();
        out.lineOrigins.reserve(tokens.size());
        for (const int token : tokens) {
            // A line that belongs to no Cg token still gets an entry, so that lineOrigins[i] goes
            // on describing GLSL line i.
            if (token < 0 || token >= _view->size()) {
                out.lineOrigins.push_back(CgLine{});
                continue;
            }
            const SourceLocation where = _view->location(token);
            const std::size_t file = static_cast<std::size_t>(where.file);
            // Files are numbered when first met, with -1 for one not met yet. Tokens from files 0,
            // 3, 3 and 1 give the indices 0, 1, 1 and 2, and sourceFiles holds the request's path,
            // file 3 and file 1.
            if (fileIndex.size() <= file) fileIndex.resize(file + 1, -1);
            if (fileIndex[file] < 0) {
                // The size is read before the name is appended, which makes it the index the name
                // is about to get.
                fileIndex[file] = where.file == 0 ? 0 : static_cast<int>(out.sourceFiles.size());
                if (where.file != 0) out.sourceFiles.push_back(_diagnostics.fileName(where.file));
            }
            out.lineOrigins.push_back(CgLine{fileIndex[file], where.line});
        }
    }

    // The reverse of list(): follows the site's indices back to the state. The reference points
    // into the tree of `parsed`, which must outlive it.
    const StateAssignment& findState(const ParseResult& parsed) const
    {
        const ProgramSite& site = _request.site;
        int technique = 0;
        for (int i = 0; i < parsed.program.declCount; ++i) {
            const Decl* d = parsed.program.decls[i];
            if (d->kind != DeclKind::Technique || !d->technique) continue;
            // Compares first and counts afterwards: for technique 1 the first technique fails on 0
            // != 1, and the second one is taken.
            if (technique++ != site.technique) continue;
            const TechniqueDecl* t = d->technique;
            // An index out of range leaves the loop and shares the throw below. Its token is -1,
            // so the message carries only the path.
            if (site.pass < 0 || site.pass >= t->passCount) break;
            const PassDecl& pass = t->passes[site.pass];
            if (site.state < 0 || site.state >= pass.stateCount) break;
            return pass.states[site.state];
        }
        throw TranslateError{-1, "no such technique, pass or state assignment"};
    }

    // The table lookup behind list() and stageOf(). When `found` is false the returned stage is a
    // filler and must not be used.
    static ShaderStage stageFor(std::string_view name, bool& found)
    {
        const std::string n = lowered(name);
        for (const ProgramState& p : kProgramStates)
            if (p.name == n) {
                found = true;
                return p.stage;
            }
        found = false;
        return ShaderStage::Vertex;
    }

    // The strict form for a state that the request names: here an unknown name is an error, while
    // list() passes over it.
    ShaderStage stageOf(const StateAssignment& state) const
    {
        bool found = false;
        const ShaderStage stage = stageFor(_view->text(state.name), found);
        if (!found) throw TranslateError{state.name, "'" + text(state.name) + "' is not a program state"};
        return stage;
    }

    // The initial value of the global named by `name`, or null.
    const Expr* initialValueOf(const ParseResult& parsed, const Expr* name) const
    {
        // Names are compared by the id the token view holds for them, not by their text.
        const int id = _view->lex(name->token).name;
        for (int i = 0; i < parsed.program.declCount; ++i) {
            const Decl* d = parsed.program.decls[i];
            if (d->kind != DeclKind::Var || !d->var()) continue;
            for (int k = 0; k < d->var()->declaratorCount; ++k) {
                const Declarator& dd = d->var()->declarators()[k];
                // A declaration without an initial value does not end the search, so a later one
                // of the same name that has a value is still found.
                if (_view->lex(dd.name).name == id && dd.init()) return dd.init();
            }
        }
        return nullptr;
    }

    // The brace list of compile expressions that a state indexes
    // (`VertexProgram = shaders[select];`), or null for any other value.
    const Expr* programArrayOf(const ParseResult& parsed, const StateAssignment& state) const
    {
        const Expr* v = state.value;
        // Only a plain name directly under the index counts. For `shaders[0][1]` the indexed
        // object is itself an index expression, so the result is null.
        if (!v || v->kind != ExprKind::Index || v->kids()[0]->kind != ExprKind::Name) return nullptr;
        const Expr* list = initialValueOf(parsed, v->kids()[0]);
        return list && list->kind == ExprKind::InitList ? list : nullptr;
    }

    // The compile expression of a state: its value, the value of the program
    // variable it names, or element `element` of the program array it indexes.
    const Expr* compileOf(const ParseResult& parsed, const StateAssignment& state, int element) const
    {
        const Expr* v = state.value;
        // An element of 0 or more requires the array form, even if the state also has a value that
        // would do by itself. The element is checked too, because a list may hold NULL beside its
        // compile expressions.
        if (element >= 0) {
            const Expr* list = programArrayOf(parsed, state);
            if (!list) throw TranslateError{state.name, "the program state indexes no array of programs"};
            if (element >= list->count || list->kids()[element]->kind != ExprKind::Compile)
                throw TranslateError{state.name, "the program array has no compile expression at index " +
                                                     std::to_string(element)};
            return list->kids()[element];
        }
        if (v && v->kind == ExprKind::Compile) return v;
        // The name is followed one step: a variable initialised with another variable's name is
        // not traced further and ends in the throw.
        if (v && v->kind == ExprKind::Name)
            if (const Expr* init = initialValueOf(parsed, v); init && init->kind == ExprKind::Compile) return init;
        throw TranslateError{state.name, "the program state holds no compile expression"};
    }

    // Refuses a profile that is not an OpenGL one, then one whose domain differs from the stage of
    // the state it is assigned to.
    void checkProfile(const Expr* compile, ShaderStage stage) const
    {
        const std::string profile = text(compile->token);
        if (!isGlProfile(profile))
            throw TranslateError{compile->token, "profile '" + profile + "' is not an OpenGL profile"};
        // Starts as Any, which fits every stage, so a profile for which findProfile() stores no
        // narrower domain is accepted everywhere.
        ProgramDomain domain = ProgramDomain::Any;
        findProfile(profile, &domain);
        const bool fits = domain == ProgramDomain::Any || (domain == ProgramDomain::Vertex && stage == ShaderStage::Vertex) ||
                          (domain == ProgramDomain::Fragment && stage == ShaderStage::Fragment) ||
                          (domain == ProgramDomain::Geometry && stage == ShaderStage::Geometry) ||
                          (domain == ProgramDomain::TessControl && stage == ShaderStage::TessControl) ||
                          (domain == ProgramDomain::TessEval && stage == ShaderStage::TessEvaluation);
        if (!fits) throw TranslateError{compile->token, "profile '" + profile + "' does not suit this program state"};
    }

    // The input primitive and output strip of a geometry entry, from the
    // modifiers before its return type.
    void primitives(const FunctionDecl& entry, ProgramBinding& binding) const
    {
        // One input modifier: its spelling in the effect, the GLSL layout name, and the number of
        // vertices the entry receives.
        struct Primitive {
            std::string_view modifier;
            const char* glsl;
            int vertices;
        };
        // GLSL has no quad input for geometry shaders, so QUAD borrows `lines_adjacency`, which
        // also delivers four vertices.
        static constexpr Primitive kInputs[] = {
            {"POINT", "points", 1},           {"LINE", "lines", 2},      {"LINE_ADJ", "lines_adjacency", 4},
            {"TRIANGLE", "triangles", 3},     {"TRIANGLE_ADJ", "triangles_adjacency", 6},
            {"QUAD", "lines_adjacency", 4},
        };
        // The defaults for an entry without such modifiers: triangles in, a triangle strip out.
        binding.geometryInput = "triangles";
        binding.geometryVertices = 3;
        binding.geometryOutput = "triangle_strip";
        // Input and output are set independently, and of two modifiers for the same thing the
        // later one wins. `TRIANGLE LINE_OUT` gives "triangles", 3 and "line_strip".
        for (int i = 0; i < entry.modifierCount; ++i) {
            const std::string_view m = _view->text(entry.modifiers()[i]);
            for (const Primitive& p : kInputs)
                if (p.modifier == m) {
                    binding.geometryInput = p.glsl;
                    binding.geometryVertices = p.vertices;
                }
            if (m == "POINT_OUT") binding.geometryOutput = "points";
            if (m == "LINE_OUT") binding.geometryOutput = "line_strip";
            if (m == "TRIANGLE_OUT") binding.geometryOutput = "triangle_strip";
        }
    }

    // The entry: of the definitions of its name, the one whose modifiers
    // name the compile's profile, else the first that names no profile
    // (`gp5tcp PATCH_16 void main(...)` and `gp5tep QUADS void main(...)`
    // are two entries of one name), else the first (`latest` names none).
    const FunctionDecl* findEntry(const ParseResult& parsed, const Expr* compile) const
    {
        const int id = _view->lex(compile->aux).name;
        const std::string_view profile = _view->text(compile->token);
        // The two fallbacks, gathered in the same pass over the declarations; each keeps the first
        // candidate it meets.
        const FunctionDecl* general = nullptr;
        const FunctionDecl* first = nullptr;
        for (int i = 0; i < parsed.program.declCount; ++i) {
            const Decl* d = parsed.program.decls[i];
            // Prototypes and functions that belong to a type cannot be the entry. Skipping
            // prototypes lets the definition further down be found.
            if (d->kind != DeclKind::Function || !d->function || d->function->owner >= 0 || !d->function->body ||
                _view->lex(d->function->name).name != id)
                continue;
            bool named = false, other = false;
            for (int m = 0; m < d->function->modifierCount; ++m) {
                const std::string_view modifier = _view->text(d->function->modifiers()[m]);
                // With `gp5tep` compiled, a definition marked `gp5tcp` names another profile, so
                // it can only become `first`.
                if (modifier == profile) named = true;
                else if (findProfile(modifier, nullptr)) other = true;
            }
            // An exact match ends the search at once and so beats fallbacks found earlier.
            if (named) return d->function;
            if (!other && !general) general = d->function;
            if (!first) first = d->function;
        }
        if (general || first) return general ? general : first;
        throw TranslateError{compile->aux, "entry function '" + text(compile->aux) + "' has no body"};
    }

    // The index in parsed.userTypes, or -1 when there is none. Unnamed types and local ones are
    // passed over.
    int userTypeNamed(const ParseResult& parsed, std::string_view name) const
    {
        for (std::size_t i = 0; i < parsed.userTypes.size(); ++i) {
            const UserTypeDecl& u = parsed.userTypes[i];
            if (u.name >= 0 && !u.local && _view->text(u.name) == name) return static_cast<int>(i);
        }
        return -1;
    }

    // Turns the names in the request's specialisation into records for the typer, one for each
    // global. A global may have an array size, element types or both.
    ResolvedSpecialisation resolve(const ParseResult& parsed) const
    {
        ResolvedSpecialisation r;
        const Specialisation& s = _request.specialisation;
        // Finds or adds the record of a global; -1 and an empty list mean that nothing is
        // specified. Adding may move the vector's contents, so a returned reference must not be
        // kept across another call.
        auto global = [&](const std::string& name) -> ResolvedSpecialisation::Global& {
            for (auto& g : r.globals)
                if (g.name == name) return g;
            r.globals.push_back(ResolvedSpecialisation::Global{name, -1, {}});
            return r.globals.back();
        };
        for (const auto& [name, size] : s.arraySizes) global(name).size = size;
        for (const auto& [element, type] : s.interfaces) {
            std::string name = element;
            int index = 0;
            // `lights[2]` splits into `lights` and 2, as atoi() stops at the bracket; a plain
            // `light` is element 0.
            if (const auto open = element.find('['); open != std::string::npos) {
                name = element.substr(0, open);
                index = std::atoi(element.c_str() + open + 1);
            }
            // An entry outside the range is dropped before its index can set the size of the list.
            if (index < 0 || index > (1 << 20)) continue;
            auto& g = global(name);
            // Gaps are filled with -1: if only `lights[2]` is given, elements 0 and 1 stay -1. A
            // type name that is not found is stored as -1 as well.
            if (static_cast<int>(g.elements.size()) <= index) g.elements.resize(static_cast<std::size_t>(index) + 1, -1);
            g.elements[static_cast<std::size_t>(index)] = userTypeNamed(parsed, type);
        }
        return r;
    }

    // Held by reference, so the request must outlive this object.
    const TranslationRequest& _request;
    // Members are constructed in the order declared, and _preprocessor is given _diagnostics, so
    // _diagnostics has to stay above it.
    Diagnostics _diagnostics;
    Preprocessor _preprocessor;
    // Null until parseAndCheck() runs, which is why locate() tests it.
    std::unique_ptr<TokenView> _view;
    Arena _arena;
};

}  // namespace

// Does not throw: any exception gives an empty list, the same answer as for a source with errors
// or without programs.
std::vector<ProgramListing> listPrograms(const TranslationRequest& request)
{
    try {
        Translation t(request);
        return t.list();
    } catch (...) {
        return {};
    }
}

// Translation::run() already handles TranslateError, so the handlers here are for everything else,
// such as a failed allocation. They return a new result holding only the listing, which names no
// line because no token is known.
TranslatedProgram translateProgram(const TranslationRequest& request)
{
    try {
        Translation t(request);
        return t.run();
    } catch (const std::exception& e) {
        TranslatedProgram out;
        out.listing = request.path + " : error C3001: the program could not be translated (" + e.what() + ")\n";
        return out;
    } catch (...) {
        TranslatedProgram out;
        out.listing = request.path + " : error C3001: the program could not be translated\n";
        return out;
    }
}

}  // namespace cgfx
