/*
 * Puts a source text on top of the stack, with its own lexer.
 */
#include "IncludeStack.h"

namespace cgfx {

SourceFrame& IncludeStack::push(std::string path, std::string text, int fileIndex,
                                std::size_t conditionalBase, Diagnostics& diagnostics)
{
    auto frame = std::make_unique<SourceFrame>();
    frame->path = std::move(path);
    frame->text = std::move(text);
    frame->fileIndex = fileIndex;
    frame->conditionalBase = conditionalBase;
    // Made from the frame's own text, after the move; the frame is on the heap, so growing _frames
    // leaves it in place.
    frame->lexer = std::make_unique<Lexer>(frame->text, fileIndex, diagnostics);
    _frames.push_back(std::move(frame));
    return *_frames.back();
}

}  // namespace cgfx
