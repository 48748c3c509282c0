#pragma once

#include <optional>
#include <string>
#include <vector>

class TEQShader;

// What the renderer and a material editor see of one generated shader, as
// plain data for the printers.
struct Inspection {
    struct Annotation {
        std::string name;
        std::string type;                // as the runtime names it: "float", "string", "int3"...
        std::optional<std::string> text;  // a string annotation's text
        std::vector<double> numbers;      // the components of any other
        bool boolean = false;             // the numbers are bools (0 or 1)
    };

    struct Program {
        std::string domain;  // "vertex", "fragment", "geometry"
        std::string profile;
        std::string entry;
    };

    struct StateAssignment {
        std::string state;
        std::string value;  // as the effect wrote it
    };

    struct Pass {
        std::string name;
        std::vector<Program> programs;
        std::vector<StateAssignment> states;  // the other state assignments, in order
    };

    struct Technique {
        int index = 0;
        std::string name;
        bool selected = false;
        std::vector<Pass> passes;
    };

    // Where the effect's text came from.
    struct Location {
        std::string found;  // "as given", "TEQStartupPath", "TEQGraphicPath", "standard input", "material file"
        std::string file;   // the file read (the material file for "material file"); empty for standard input
    };

    struct UiRange {
        float min = 0, max = 0, step = 0;
        std::optional<std::string> widget;
        std::optional<std::string> label;
    };

    struct Parameter {
        int index = 0;
        std::string name;
        std::string kind;  // "float", "color", "string"
        std::string type;  // the declared Cg type, e.g. "float3"; empty for the technique
        std::optional<std::string> semantic;
        std::vector<Annotation> annotations;
        std::vector<float> numbers;        // one for a float, four for a colour
        std::optional<std::string> text;   // a string parameter's text; none when null
        std::optional<UiRange> ui;         // none when the range cannot be asked, and for strings
    };

    struct BoundHandle {
        std::string member;  // the effect's data member, e.g. "_worldViewProjection"
        std::string parameter;
        std::string semantic;
    };

    struct LightMember {
        std::string member;  // the slot's field, e.g. "LightPos"
        std::string parameter;
    };

    struct LightSlot {
        int slot = 0;
        int kind = 0;
        std::string kindName;
        std::optional<std::string> structure;  // the instance's structure type
        bool instance = false;
        std::vector<LightMember> members;  // the bound fields, in the slot's order
    };

    std::string effect;  // the effect's registry name
    std::optional<Location> location;
    std::vector<std::string> warnings;  // e.g. an effect that declares nothing
    unsigned int lightModel = 0;
    std::vector<Technique> techniques;
    std::vector<Parameter> parameters;  // by shader index, 0 the technique
    std::vector<BoundHandle> bound;
    std::vector<LightSlot> lightSlots;  // the slots in use
    bool lightArray = false;            // "lights" is connected to the library's array
    int needTandB = 0;
};

// Reads everything from a generated shader; the location is the caller's to
// fill.
Inspection inspect(TEQShader& shader);
