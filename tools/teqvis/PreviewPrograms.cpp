// What the browser's preview needs to draw a technique: programs, layouts and
// values.
#include "PreviewPrograms.h"

#include <TEQVisShader.h>

#include <sstream>
#include <string>
#include <vector>

#include "CgErrorTrap.h"
#include "ParameterPath.h"

namespace {

using nlohmann::json;

std::vector<std::string> splitFields(const std::string& line)
{
    std::vector<std::string> fields;
    std::stringstream parts(line);
    std::string field;
    while (std::getline(parts, field, '\t')) fields.push_back(field);
    // std::getline yields nothing after a final tab, so the empty last field is added by hand. The
    // callers go by the number of fields, and "a" followed by a tab has to count as two.
    if (!line.empty() && line.back() == '\t') fields.emplace_back();
    return fields;
}

// One list of fields per non-empty line. A null text, as when the runtime has no such string for a
// program, gives no lines.
std::vector<std::vector<std::string>> layoutLines(const char* text)
{
    std::vector<std::vector<std::string>> lines;
    std::stringstream input(text ? text : "");
    std::string line;
    while (std::getline(input, line))
        if (!line.empty()) lines.push_back(splitFields(line));
    return lines;
}

// Text without a leading number and numbers too large for an int both make std::stoi throw, and
// both end in the fallback.
int number(const std::string& text, int fallback)
{
    try {
        return std::stoi(text);
    } catch (const std::exception&) {
        return fallback;
    }
}

// The texture file a sampler shows: the text of the shader's parameter of
// the same name (the library gives each sampler a string parameter).
std::string textureOf(TEQShader& shader, const std::string& path)
{
    int index = shader.getParameter(path.c_str());
    char* text = nullptr;
    // Index 0 is the technique, so only indices from 1 on can be a sampler's string parameter. The
    // type is checked before the text is asked for.
    if (index < 1 || shader.getParameterType(index) != TEQShaderParameterString ||
        shader.getParameterString(index, text) != 0 || !text)
        return "";
    return text;
}

// The file named by a parameter's "File" (or "file") annotation; "" when
// it has none.
std::string fileAnnotationOf(CGparameter parameter)
{
    for (const char* name : {"File", "file"}) {
        CGannotation annotation = parameter ? cgGetNamedParameterAnnotation(parameter, name) : nullptr;
        const char* text = annotation ? cgGetStringAnnotationValue(annotation) : nullptr;
        if (text && *text) return text;
    }
    return "";
}

// The file of one element of a sampler array: the shader's string
// parameter of the element when it shows one, else the element's File
// annotation.
std::string elementTextureOf(TEQShader& shader, CGeffect effect, const std::string& path, int index)
{
    const std::string element = path + "[" + std::to_string(index) + "]";
    // What the shader's parameter shows wins over the annotation, so a file set by the user
    // replaces the effect's default. For path "maps" and index 1 both are looked up as "maps[1]".
    if (std::string shown = textureOf(shader, element); !shown.empty()) return shown;
    return fileAnnotationOf(parameterAtPath(effect, element));
}

// One file per element of a sampler array (the elements take consecutive
// units from the slot's unit); the whole array's own file feeds element 0
// when the element names none.
json elementTexturesOf(TEQShader& shader, CGeffect effect, const std::string& path, int size, const std::string& whole)
{
    json textures = json::array();
    for (int i = 0; i < size; ++i) {
        std::string file = elementTextureOf(shader, effect, path, i);
        // Only element 0 falls back to the whole array's file; other elements without a file keep
        // an empty string, so that position i in the list still belongs to element i.
        textures.push_back(file.empty() && i == 0 ? whole : file);
    }
    return textures;
}

// Turns each line of the program's uniform layout into one object, reading the tab-separated
// fields as name, path, type, size and unit. Short lines are kept with defaults: empty texts, size
// 0 and unit -1. The shader must already have an effect, which both callers check first.
json uniformsOf(TEQShader& shader, CGprogram program)
{
    CGeffect effect = shader.GetEffect()->_cgEffect;
    json uniforms = json::array();
    for (const auto& fields : layoutLines(cgGetProgramString(program, CG_PROGRAM_UNIFORMS))) {
        if (fields.empty()) continue;
        json uniform = {{"name", fields[0]}};
        std::string path = fields.size() > 1 ? fields[1] : "";
        uniform["path"] = path;
        uniform["type"] = fields.size() > 2 ? fields[2] : "";
        uniform["size"] = fields.size() > 3 ? number(fields[3], 0) : 0;
        int unit = fields.size() > 4 ? number(fields[4], -1) : -1;
        uniform["unit"] = unit;
        uniform["semantic"] = rootSemantic(effect, path);
        // The values are read through connections, while the semantic above is that of the
        // effect's own top-level parameter. A path that names nothing gives an empty list.
        uniform["values"] = currentValues(parameterAtPath(effect, path));
        // A unit of 0 or more marks a sampler; other uniforms get no texture entries. A size of 4
        // at unit 2 stands for units 2 to 5 and adds a list of four files.
        if (unit >= 0) {
            std::string texture = textureOf(shader, path);
            uniform["texture"] = texture;
            if (uniform["size"].get<int>() > 1)
                uniform["textures"] = elementTexturesOf(shader, effect, path, uniform["size"].get<int>(), texture);
        }
        uniforms.push_back(std::move(uniform));
    }
    return uniforms;
}

json attributesOf(CGprogram program)
{
    json attributes = json::array();
    for (const auto& fields : layoutLines(cgGetProgramString(program, CG_PROGRAM_ATTRIBUTES))) {
        // An input needs all three fields; shorter lines are dropped, and a location that is not a
        // number becomes -1.
        if (fields.size() < 3) continue;
        attributes.push_back({{"name", fields[0]}, {"semantic", fields[1]}, {"location", number(fields[2], -1)}});
    }
    return attributes;
}

json statesOf(CGpass pass)
{
    json states = json::array();
    for (CGstateassignment a = cgGetFirstStateAssignment(pass); a; a = cgGetNextStateAssignment(a)) {
        const char* state = cgGetStateAssignmentStateName(a);
        const char* value = cgGetStateAssignmentValueString(a);
        states.push_back({{"state", state ? state : ""}, {"value", value ? value : ""}});
    }
    return states;
}

// Anything but the vertex domain counts as fragment, so a further domain would need a key of its
// own before the loops below could include it.
const char* domainKey(CGdomain domain) { return domain == CG_VERTEX_DOMAIN ? "vertex" : "fragment"; }

// An unnamed pass goes by its zero-based position, so the third one is "pass 2".
std::string passLabel(CGpass pass, int index)
{
    const char* name = cgGetPassName(pass);
    return name && *name ? std::string("pass ") + name : "pass " + std::to_string(index);
}

// Why the runtime gave no program: the errors it raised, then its listing.
std::string reasonFrom(const CgErrorTrap& trap, CGcontext context, const std::string& what)
{
    std::string reason = what;
    for (const std::string& error : trap.errors()) reason += "; " + error;
    const char* listing = context ? cgGetLastListing(context) : nullptr;
    if (listing && *listing) reason += "\n" + std::string(listing);
    return reason;
}

}  // namespace

json previewPrograms(TEQShader& shader, CGtechnique technique)
{
    // The result starts out as unavailable, so each early return below only has to fill in the
    // reason.
    json result = {{"available", false}, {"reason", ""}, {"passes", json::array()}};
    TEQShaderEffect* effect = shader.GetEffect();
    if (!technique || !effect || !effect->_cgEffect) {
        result["reason"] = "the effect has no technique";
        return result;
    }
    // Set up before the passes are walked, so that errors raised while fetching their programs can
    // go into the reason.
    CgErrorTrap trap;
    int index = 0;
    for (CGpass pass = cgGetFirstPass(technique); pass; pass = cgGetNextPass(pass), ++index) {
        json entry = {{"name", passLabel(pass, index)}, {"states", statesOf(pass)}};
        for (CGdomain domain : {CG_VERTEX_DOMAIN, CG_FRAGMENT_DOMAIN}) {
            CGprogram program = cgGetPassProgram(pass, domain);
            const char* source = program ? cgGetProgramString(program, CG_COMPILED_PROGRAM_ES) : nullptr;
            // One missing program gives up the whole technique: passes already converted are
            // thrown away, so the page never gets a partial list. The reason tells a pass without
            // a program ("no fragment program") from one whose program has no GLSL ES form.
            if (!source || !*source) {
                std::string what = passLabel(pass, index) + ": " +
                                   (program ? "the runtime gives no GLSL ES " : "no ") + domainKey(domain) + " program";
                result["reason"] = reasonFrom(trap, effect->_cgContext, what);
                result["passes"] = json::array();
                return result;
            }
            entry[domainKey(domain)] = {
                {"source", source}, {"uniforms", uniformsOf(shader, program)}, {"attributes", attributesOf(program)}};
        }
        result["passes"].push_back(std::move(entry));
    }
    // The loop counts the passes in index, so zero means that it never ran; without this check an
    // empty technique would be reported as available.
    if (index == 0) {
        result["reason"] = "the technique has no pass";
        return result;
    }
    result["available"] = true;
    return result;
}

// Takes the values from the same uniformsOf as previewPrograms, so names and values agree between
// the two. Without a technique or effect the list is empty.
json previewValues(TEQShader& shader, CGtechnique technique)
{
    json passes = json::array();
    TEQShaderEffect* effect = shader.GetEffect();
    if (!technique || !effect || !effect->_cgEffect) return passes;
    CgErrorTrap trap;
    for (CGpass pass = cgGetFirstPass(technique); pass; pass = cgGetNextPass(pass)) {
        json entry = json::object();
        for (CGdomain domain : {CG_VERTEX_DOMAIN, CG_FRAGMENT_DOMAIN}) {
            CGprogram program = cgGetPassProgram(pass, domain);
            json values = json::object();
            // A missing program leaves an empty object instead of ending the walk, so the entries
            // stay in step with the technique's passes.
            if (program)
                for (const json& uniform : uniformsOf(shader, program)) values[uniform["name"].get<std::string>()] = uniform["values"];
            entry[domainKey(domain)] = std::move(values);
        }
        passes.push_back(std::move(entry));
    }
    return passes;
}
