#pragma once

#include <optional>
#include <string>
#include <vector>

class TEQShader;

// What the renderer and a material editor see of one generated shader, as
// plain data for the printers.
struct Inspection {
    struct Technique {
        int index = 0;
        std::string name;
        bool selected = false;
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
        std::vector<float> numbers;        // one for a float, four for a colour
        std::optional<std::string> text;   // a string parameter's text; none when null
        std::optional<UiRange> ui;         // none when the range cannot be asked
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
    unsigned int lightModel = 0;
    std::vector<Technique> techniques;
    std::vector<Parameter> parameters;  // by shader index, 0 the technique
    std::vector<BoundHandle> bound;
    std::vector<LightSlot> lightSlots;  // the slots in use
    bool lightArray = false;            // "lights" is connected to the library's array
    int needTandB = 0;
};

// Reads everything from a generated shader.
Inspection inspect(TEQShader& shader);
