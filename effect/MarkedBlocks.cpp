// The light code generator's text work: the content of each kind of marker
// block written between its start and end markers.
#include "MarkedBlocks.h"

#include <algorithm>

namespace {

struct Occurrence {
    std::size_t at;
    std::size_t length;  // the marker's, one more when its line ends in CR LF
};

// Every place where marker stands in text, overlapping ones included.
std::vector<Occurrence> occurrencesOf(std::string_view text, std::string_view marker)
{
    std::vector<Occurrence> found;
    const bool endsLine = !marker.empty() && marker.back() == '\n';
    const std::string_view body = endsLine ? marker.substr(0, marker.size() - 1) : marker;
    if (body.empty()) {
        // A marker that is only a line end: LF and CR LF line ends.
        for (std::size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1)) {
            if (at > 0 && text[at - 1] == '\r') found.push_back({at - 1, 2});
            found.push_back({at, 1});
        }
        std::sort(found.begin(), found.end(), [](const Occurrence& a, const Occurrence& b) { return a.at < b.at; });
        return found;
    }
    for (std::size_t at = text.find(body); at != std::string_view::npos; at = text.find(body, at + 1)) {
        const std::size_t after = at + body.size();
        if (!endsLine) {
            found.push_back({at, body.size()});
        } else if (after < text.size() && text[after] == '\n') {
            found.push_back({at, body.size() + 1});
        } else if (after + 1 < text.size() && text[after] == '\r' && text[after + 1] == '\n') {
            found.push_back({at, body.size() + 2});
        }
    }
    return found;
}

// Drops the occurrences that touch a range already replaced: that text is
// gone for the kinds that come later.
void dropReplaced(std::vector<Occurrence>& occurrences, const std::vector<FilledBlock>& blocks)
{
    std::size_t b = 0;
    std::size_t kept = 0;
    for (const Occurrence& o : occurrences) {
        while (b < blocks.size() && blocks[b].to <= o.at) ++b;
        const bool touches = b < blocks.size() && blocks[b].from < o.at + o.length && o.at < blocks[b].to;
        if (!touches) occurrences[kept++] = o;
    }
    occurrences.resize(kept);
}

// Adds the ranges of one kind; a new range swallows the earlier ones that it
// holds (it cannot cut one: its markers lie outside every earlier range).
void mergeBlocks(std::vector<FilledBlock>& blocks, const std::vector<FilledBlock>& added)
{
    std::vector<FilledBlock> merged;
    merged.reserve(blocks.size() + added.size());
    std::size_t i = 0;
    for (const FilledBlock& a : added) {
        while (i < blocks.size() && blocks[i].to <= a.from && blocks[i].from < a.from) merged.push_back(blocks[i++]);
        while (i < blocks.size() && blocks[i].from >= a.from && blocks[i].to <= a.to) ++i;  // swallowed
        merged.push_back(a);
    }
    while (i < blocks.size()) merged.push_back(blocks[i++]);
    blocks = std::move(merged);
}

}  // namespace

FilledSource fillMarkedBlocks(std::string_view source, std::span<const MarkerKind> kinds)
{
    FilledSource result;
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        std::vector<Occurrence> starts = occurrencesOf(source, kinds[k].start);
        if (starts.empty()) continue;
        std::vector<Occurrence> ends = occurrencesOf(source, kinds[k].end);
        dropReplaced(starts, result.blocks);
        dropReplaced(ends, result.blocks);
        std::vector<FilledBlock> added;
        std::size_t s = 0, e = 0;
        std::size_t searchFrom = 0;
        for (;;) {
            while (s < starts.size() && starts[s].at < searchFrom) ++s;
            if (s == starts.size()) break;
            const std::size_t contentStart = starts[s].at + starts[s].length;
            while (e < ends.size() && ends[e].at < contentStart) ++e;
            if (e == ends.size()) break;
            added.push_back({contentStart, ends[e].at, static_cast<int>(k)});
            ++result.pairs;
            // The next start is looked for after the content just written,
            // which holds no marker: from the end marker on.
            searchFrom = ends[e].at;
        }
        mergeBlocks(result.blocks, added);
    }

    std::size_t length = source.size();
    for (const FilledBlock& b : result.blocks) length += kinds[static_cast<std::size_t>(b.kind)].content.size() - (b.to - b.from);
    result.text.reserve(length);
    std::size_t copied = 0;
    for (const FilledBlock& b : result.blocks) {
        result.text.append(source.substr(copied, b.from - copied));
        result.text.append(kinds[static_cast<std::size_t>(b.kind)].content);
        copied = b.to;
    }
    result.text.append(source.substr(copied));
    return result;
}
