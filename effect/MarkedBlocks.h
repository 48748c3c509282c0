#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The light code generator's text work: between each start marker and the
// next end marker of a kind, the kind's content replaces what stands there;
// the markers stay. Kinds are taken in order, each over the text that the
// kinds before it left, as if every replacement were made in turn; the work
// is one pass per kind over the source, whatever the number of blocks.
//
// A marker that ends in a line feed also matches its line ended by CR LF:
// an effect saved with Windows line ends gets the same blocks, and the text
// it gets is the content as given (LF line ends). Every byte outside the
// blocks is kept.
//
// Kinds must have non-empty markers and contents that hold no marker of any
// kind (the generator checks that before it asks).
struct MarkerKind {
    std::string_view start;
    std::string_view end;
    std::string_view content;
};

// A replaced range of the source, [from, to), and the kind whose content
// stands there now. Ranges are in source order and do not overlap; a block
// that lay inside a later kind's block went with it.
struct FilledBlock {
    std::size_t from;
    std::size_t to;
    int kind;
};

struct FilledSource {
    std::string text;
    std::vector<FilledBlock> blocks;
    int pairs = 0;  // marker pairs filled, the swallowed ones included
};

FilledSource fillMarkedBlocks(std::string_view source, std::span<const MarkerKind> kinds);
