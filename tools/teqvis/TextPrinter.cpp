// The human-readable output of teqvis.
#include "TextPrinter.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "FloatText.h"
#include "LightModel.h"
#include "TextureInfo.h"

namespace {

using Row = std::vector<std::string>;

// Columns padded to their widest cell, two blanks apart.
void printTable(std::ostream& out, const std::vector<Row>& rows)
{
    // Two passes are needed: the widths of all rows must be known before the first one is written.
    std::vector<std::size_t> widths;
    for (const auto& row : rows) {
        // Rows may differ in length; the widths grow to the longest row, and a shorter row just
        // ends early.
        if (widths.size() < row.size()) widths.resize(row.size(), 0);
        for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], row[c].size());
    }
    for (const auto& row : rows) {
        std::string line = "  ";
        for (std::size_t c = 0; c < row.size(); ++c) {
            line += row[c];
            // Pads to the column width plus two: in a column 5 wide, "ab" gets 5 - 2 + 2 = 5
            // blanks. The last cell gets none, and blanks left at the end by empty cells are
            // stripped below.
            if (c + 1 < row.size()) line += std::string(widths[c] - row[c].size() + 2, ' ');
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out << line << '\n';
    }
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

std::string valueText(const Inspection::Parameter& parameter)
{
    // An absent string shows as (none) without quotes, which keeps it apart from an empty string,
    // shown as "".
    if (parameter.kind == "string") return parameter.text ? quoted(*parameter.text) : "(none)";
    std::string text;
    for (float number : parameter.numbers) {
        // The text is still empty only before the first number, so the separator goes between
        // numbers and never in front.
        if (!text.empty()) text += ", ";
        text += floatText(number);
    }
    return text;
}

std::string lightModelText(unsigned int model)
{
    // The raw number comes first and stays visible even when no light kinds are found in it; the
    // kinds follow in parentheses, in the order light_model::kinds gives them.
    std::string text = std::to_string(model);
    std::vector<int> kinds = light_model::kinds(model);
    if (kinds.empty()) return text + " (no lights)";
    text += " (";
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        if (i) text += ", ";
        text += light_model::kindName(kinds[i]);
    }
    return text + ")";
}

std::string numberText(double number, bool boolean)
{
    if (boolean) return number != 0 ? "true" : "false";
    // Annotation numbers are doubles; narrowing to float lets floatText format them the same way
    // as parameter values, at float precision.
    return floatText(static_cast<float>(number));
}

std::string annotationText(const Inspection::Annotation& annotation)
{
    std::string text = annotation.type + " " + annotation.name + " = ";
    // Text takes precedence: when it is set, the numbers are not printed.
    if (annotation.text) return text + quoted(*annotation.text);
    for (std::size_t i = 0; i < annotation.numbers.size(); ++i)
        text += (i ? ", " : "") + numberText(annotation.numbers[i], annotation.boolean);
    return text;
}

void printPass(std::ostream& out, const Inspection::Pass& pass)
{
    out << "       pass " << (pass.name.empty() ? "(unnamed)" : pass.name) << '\n';
    std::vector<Row> programs;
    for (const auto& program : pass.programs)
        programs.push_back({program.domain, program.profile.empty() ? "-" : program.profile,
                            program.entry.empty() ? "-" : program.entry});
    // The table goes through a string so that each of its lines can be indented further. The 7
    // blanks added here and the 2 from printTable make 9, the indent of the state lines below, so
    // programs and states line up under the pass name.
    std::ostringstream table;
    printTable(table, programs);
    std::istringstream lines(table.str());
    for (std::string line; std::getline(lines, line);) out << "       " << line << '\n';
    for (const auto& state : pass.states) out << "         " << state.state << " = " << state.value << '\n';
}

void printTechniques(std::ostream& out, const Inspection& inspection)
{
    out << "\ntechniques\n";
    if (inspection.techniques.empty()) out << "  (none)\n";
    for (const auto& technique : inspection.techniques) {
        // The star marks the selected technique; the others get a blank of the same width, so the
        // indices stay aligned.
        out << "  " << (technique.selected ? "* " : "  ") << technique.index << "  "
            << (technique.name.empty() ? "(unnamed)" : technique.name) << '\n';
        for (const auto& pass : technique.passes) printPass(out, pass);
    }
}

void printAnnotations(std::ostream& out, const Inspection& inspection)
{
    // Rows are gathered before anything is written, because this section, unlike the others, is
    // left out with its heading when there is nothing to show. A parameter with several
    // annotations gives one row for each, repeating its index and name.
    std::vector<Row> rows;
    for (const auto& parameter : inspection.parameters)
        for (const auto& annotation : parameter.annotations)
            rows.push_back({std::to_string(parameter.index), parameter.name, annotationText(annotation)});
    if (rows.empty()) return;
    out << "\nannotations\n";
    printTable(out, rows);
}

void printParameters(std::ostream& out, const Inspection& inspection)
{
    out << "\nparameters\n";
    // The header row is an ordinary row to printTable, so its titles count towards the column
    // widths. Keep its order in step with the cells pushed below.
    std::vector<Row> rows = {
        {"index", "name", "kind", "type", "semantic", "value", "min", "max", "step", "widget", "label"}};
    for (const auto& parameter : inspection.parameters) {
        // These six cells are present for every parameter. A "-" fills an empty type or absent
        // semantic, so that the cell is visibly empty and the columns still read across.
        Row row = {std::to_string(parameter.index), parameter.name, parameter.kind,
                   parameter.type.empty() ? "-" : parameter.type, parameter.semantic.value_or("-"),
                   valueText(parameter)};
        // Only parameters with user interface data get the last five cells; the others end after
        // the value, which printTable allows.
        if (parameter.ui) {
            row.push_back(floatText(parameter.ui->min));
            row.push_back(floatText(parameter.ui->max));
            row.push_back(floatText(parameter.ui->step));
            row.push_back(parameter.ui->widget.value_or("-"));
            row.push_back(parameter.ui->label ? quoted(*parameter.ui->label) : "-");
        }
        rows.push_back(row);
    }
    printTable(out, rows);
}

void printBoundHandles(std::ostream& out, const Inspection& inspection)
{
    out << "\nbound handles\n";
    // Returning here avoids a table that has nothing but its header row.
    if (inspection.bound.empty()) {
        out << "  (none)\n";
        return;
    }
    std::vector<Row> rows = {{"member", "parameter", "semantic"}};
    for (const auto& handle : inspection.bound) rows.push_back({handle.member, handle.parameter, handle.semantic});
    printTable(out, rows);
}

void printLightSlots(std::ostream& out, const Inspection& inspection)
{
    out << "\nlight slots" << (inspection.lightArray ? " (\"lights\" connected to the array of Light)" : "") << '\n';
    if (inspection.lightSlots.empty()) out << "  (none)\n";
    for (const auto& slot : inspection.lightSlots) {
        out << "  " << slot.slot << "  " << slot.kindName;
        // The structure name is optional and simply left out, so the instance note does not stand
        // in a fixed column.
        if (slot.structure) out << "  " << *slot.structure;
        out << (slot.instance ? "  instance" : "  no instance") << '\n';
        for (const auto& member : slot.members)
            out << "       " << member.member << " = " << member.parameter << '\n';
    }
}

}  // namespace

void printInspection(std::ostream& out, const Inspection& inspection)
{
    // Each label is padded to 13 characters so that the values start in the same column; a new
    // label needs the same width.
    out << "effect       " << inspection.effect << '\n';
    // Without a location the line is omitted; with one that has no file, only the way it was found
    // is printed.
    if (inspection.location) {
        out << "found        " << inspection.location->found;
        if (!inspection.location->file.empty()) out << ": " << inspection.location->file;
        out << '\n';
    }
    out << "light model  " << lightModelText(inspection.lightModel) << '\n';
    out << "NeedTandB    " << inspection.needTandB << '\n';
    printTechniques(out, inspection);
    printParameters(out, inspection);
    printAnnotations(out, inspection);
    printBoundHandles(out, inspection);
    printLightSlots(out, inspection);
}

void printCompileFailure(std::ostream& out, const CompileFailure& failure)
{
    out << "teqvis: " << failure.what() << '\n';
    // Written as it is, with no newline added, so the listing must end its own last line or the
    // next message runs on from it.
    out << failure.listing;
    if (!failure.note.empty()) out << "teqvis: " << failure.note << '\n';
    // An empty path is how the failure tells that no log was written; the message then gives the
    // reason.
    if (!failure.logPath.empty()) out << "log: " << failure.logPath << '\n';
    else out << "log: none written (TEQTemp is not a writable directory)\n";
}

void printTextureInfo(std::ostream& out, const TextureInfo& info)
{
    // Labels are padded to 11 characters here, the width of "bytes/chan " with its blank.
    out << "image      " << info.file << '\n';
    out << "name       " << quoted(info.name) << '\n';
    out << "dimension  " << info.dimension << '\n';
    out << "width      " << info.width << '\n';
    out << "height     " << info.height << '\n';
    out << "channels   " << info.channels << '\n';
    out << "bytes/chan " << info.bytesPerChannel << '\n';
    out << "compressed " << (info.runLengthEncoded ? "rle" : "no") << '\n';
    if (!info.png.empty()) out << "png        " << info.png << '\n';
}
