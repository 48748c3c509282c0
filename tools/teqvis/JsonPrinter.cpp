// The JSON documents of teqvis (docs/teqvis-json.md is their schema).
#include "JsonPrinter.h"

#include <cstdlib>

#include "FloatText.h"
#include "LightModel.h"

using json = nlohmann::ordered_json;

namespace {

// Written as the "teqvis" member at the head of the inspection, compile-failure and texture
// documents alike, so one number covers the three layouts together.
constexpr int formatVersion = 1;

// A float as the double of its shortest text, so that 0.1f prints as 0.1
// and reads back as the same float.
json number(float value) { return std::strtod(floatText(value).c_str(), nullptr); }

// An absent value becomes an explicit null, so its key stays in the document. A value that is
// present but empty stays "", which keeps the two cases apart for a reader.
template <typename T>
json optional(const std::optional<T>& value)
{
    return value ? json(*value) : json(nullptr);
}

// The kind decides the JSON shape: a string gives its text or null, a float a bare number, and any
// other kind an array, even for a single component. The emptiness test has to come before
// numbers[0] is read.
json valueJson(const Inspection::Parameter& parameter)
{
    if (parameter.kind == "string") return optional(parameter.text);
    if (parameter.numbers.empty()) return nullptr;
    if (parameter.kind == "float") return number(parameter.numbers[0]);
    json components = json::array();
    for (float component : parameter.numbers) components.push_back(number(component));
    return components;
}

json uiJson(const std::optional<Inspection::UiRange>& ui)
{
    if (!ui) return nullptr;
    // A braced list whose elements are all pairs starting with a string becomes a JSON object, not
    // an array. The other braced returns and push_back calls here rely on the same rule, so each
    // entry must keep its key-and-value form.
    return {{"min", number(ui->min)},
            {"max", number(ui->max)},
            {"step", number(ui->step)},
            {"widget", optional(ui->widget)},
            {"label", optional(ui->label)}};
}

// Text takes precedence over numbers. Otherwise the component count picks the shape: {0.5} gives
// 0.5, {1, 0} marked boolean gives [true, false], and no components give null.
json annotationValueJson(const Inspection::Annotation& annotation)
{
    if (annotation.text) return *annotation.text;
    json components = json::array();
    // Components are held as doubles, but number() finds the shortest text of a float. A 0.1f
    // widened to double is about 0.10000000149, and narrowing it again lets it print as 0.1.
    for (double component : annotation.numbers) {
        if (annotation.boolean) components.push_back(component != 0);
        else components.push_back(number(static_cast<float>(component)));
    }
    if (components.size() == 1) return components[0];
    return components.empty() ? json(nullptr) : components;
}

json annotationsJson(const std::vector<Inspection::Annotation>& annotations)
{
    // A default-constructed json is null, so the list starts as an explicit array; a parameter
    // without annotations then prints [] rather than null. The other lists here start the same
    // way.
    json list = json::array();
    for (const auto& annotation : annotations)
        list.push_back({{"name", annotation.name}, {"type", annotation.type}, {"value", annotationValueJson(annotation)}});
    return list;
}

json passesJson(const std::vector<Inspection::Pass>& passes)
{
    json list = json::array();
    for (const auto& pass : passes) {
        json programs = json::array();
        for (const auto& program : pass.programs)
            programs.push_back({{"domain", program.domain}, {"profile", program.profile}, {"entry", program.entry}});
        json states = json::array();
        for (const auto& state : pass.states) states.push_back({{"state", state.state}, {"value", state.value}});
        list.push_back({{"name", pass.name}, {"programs", programs}, {"states", states}});
    }
    return list;
}

// Null means that no location was filled in. A location with an empty file still gives an object,
// with "found" set and "file" null, as for an effect read from standard input.
json locationJson(const std::optional<Inspection::Location>& location)
{
    if (!location) return nullptr;
    return {{"found", location->found}, {"file", location->file.empty() ? json(nullptr) : json(location->file)}};
}

// Turns the packed model into names in light order. The list ends where light_model::kinds stops,
// so a model whose first light is TEQ_LIGHT_NONE gives [].
json lightsJson(unsigned int model)
{
    json lights = json::array();
    for (int kind : light_model::kinds(model)) lights.push_back(light_model::kindName(kind));
    return lights;
}

json lightSlotJson(const Inspection::LightSlot& slot)
{
    json members = json::array();
    for (const auto& member : slot.members)
        members.push_back({{"member", member.member}, {"parameter", member.parameter}});
    // The kind goes out twice, as the name stored in the inspection and as the numeric code, so a
    // code without a telling name can still be identified.
    return {{"slot", slot.slot},
            {"kind", slot.kindName},
            {"kind_code", slot.kind},
            {"structure", optional(slot.structure)},
            {"instance", slot.instance},
            {"members", members}};
}

}  // namespace

// Builds the nested arrays first, then assembles them in one object. The ordered json type keeps
// keys in the order they are written here, so moving a line moves the member in the output.
json inspectionJson(const Inspection& inspection)
{
    json techniques = json::array();
    // Holds the technique's own index field, not its position in the vector. It stays -1 when no
    // technique is selected, which becomes null below; if several were marked, the last one would
    // win.
    int selected = -1;
    for (const auto& technique : inspection.techniques) {
        techniques.push_back({{"index", technique.index},
                              {"name", technique.name},
                              {"selected", technique.selected},
                              {"passes", passesJson(technique.passes)}});
        if (technique.selected) selected = technique.index;
    }
    json parameters = json::array();
    for (const auto& parameter : inspection.parameters)
        parameters.push_back({{"index", parameter.index},
                              {"name", parameter.name},
                              {"kind", parameter.kind},
                              {"type", parameter.type.empty() ? json(nullptr) : json(parameter.type)},
                              {"semantic", optional(parameter.semantic)},
                              {"value", valueJson(parameter)},
                              {"ui", uiJson(parameter.ui)},
                              {"annotations", annotationsJson(parameter.annotations)}});
    json bound = json::array();
    for (const auto& handle : inspection.bound)
        bound.push_back({{"member", handle.member}, {"parameter", handle.parameter}, {"semantic", handle.semantic}});
    json slots = json::array();
    for (const auto& slot : inspection.lightSlots) slots.push_back(lightSlotJson(slot));

    // "light_model" is the raw number and "lights" is decoded from that same number, while
    // "light_slots" comes from the separate slot records of the inspection.
    return {{"teqvis", formatVersion},
            {"status", "ok"},
            {"effect", inspection.effect},
            {"location", locationJson(inspection.location)},
            {"light_model", inspection.lightModel},
            {"lights", lightsJson(inspection.lightModel)},
            {"techniques", techniques},
            {"technique", selected >= 0 ? json(selected) : json(nullptr)},
            {"parameters", parameters},
            {"bound", bound},
            {"light_slots", slots},
            {"light_array", inspection.lightArray},
            {"need_tandb", inspection.needTandB},
            {"warnings", inspection.warnings}};
}

// Shares only "teqvis", "status" and "effect" with the inspection document, so a reader has to
// check "status" before looking for techniques or parameters.
json compileFailureJson(const CompileFailure& failure)
{
    return {{"teqvis", formatVersion},
            {"status", "compile-failed"},
            {"effect", failure.effect},
            {"listing", failure.listing},
            {"log", failure.logPath.empty() ? json(nullptr) : json(failure.logPath)}};
}

// Uses the same "ok" status as an inspection; the "image" member in place of "effect" tells the
// two apart. An empty png path becomes null.
json textureInfoJson(const TextureInfo& info)
{
    return {{"teqvis", formatVersion},
            {"status", "ok"},
            {"image", info.file},
            {"name", info.name},
            {"dimension", info.dimension},
            {"width", info.width},
            {"height", info.height},
            {"channels", info.channels},
            {"bytes_per_channel", info.bytesPerChannel},
            {"compression", info.runLengthEncoded ? "rle" : "none"},
            {"png", info.png.empty() ? json(nullptr) : json(info.png)}};
}
