#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "MarkedBlocks.h"

// Where the lines of a completed source (the author's text with light code
// written into its marker blocks) come from: a line of the author's file, or
// a line of the code generated for one block. The completed source keeps no
// trace of that; the compile listing is translated with this map instead.
class SourceLineMap {
public:
    SourceLineMap() = default;  // nothing generated: every line is the author's
    // The map of fillMarkedBlocks(source, kinds); a block is named by its
    // kind's start marker without the line end.
    SourceLineMap(std::string_view source, std::span<const MarkerKind> kinds, const FilledSource& filled);

    struct Place {
        int line;         // in the author's file; for generated code the line of the start marker
        int kind;         // -1: the author's own text
        int lineInBlock;  // 1 for the first generated line of the block
    };
    Place place(int completedLine) const;

    // The listing with each line of the main source, "(N) : ...", naming the
    // author's file (when it has one) and line; lines of included files, and
    // all lines of a listing that named no main-source line, stay as they are.
    // After a #line directive the compiler reports the lines it set, and
    // those are kept as reported.
    std::string translate(std::string_view listing, std::string_view authorFile) const;

private:
    struct Segment {
        int completedLine;  // first completed line of the run
        int authorLine;
        int kind;
    };
    std::vector<Segment> _segments;
    std::vector<std::string> _names;
    bool _hasLineDirective = false;
};
