// The source files being read, innermost last, with their lexers and their
// #line numbering.
#include "preprocess/IncludeStack.h"

namespace cgfx {

// The store takes the text before the lexer is made, because the lexer keeps only a view of it.
SourceFrame& IncludeStack::push(std::string path, std::string text, int fileIndex,
                                std::size_t conditionalBase, Diagnostics& diagnostics)
{
    auto frame = std::make_unique<SourceFrame>();
    frame->path = std::move(path);
    frame->fileIndex = fileIndex;
    frame->conditionalBase = conditionalBase;
    const std::string_view view = _texts.keep(std::move(text));
    return pushFrame(std::move(frame), view, diagnostics);
}

// The frame keeps its defaults: file index 0 and no conditionals open on entry.
SourceFrame& IncludeStack::pushView(std::string path, std::string_view text, Diagnostics& diagnostics)
{
    auto frame = std::make_unique<SourceFrame>();
    frame->path = std::move(path);
    return pushFrame(std::move(frame), text, diagnostics);
}

// The lexer is built from the frame's file index, which must be set by then. The returned
// reference stays valid while deeper files are pushed and ends when this frame is popped.
SourceFrame& IncludeStack::pushFrame(std::unique_ptr<SourceFrame> frame, std::string_view text,
                                     Diagnostics& diagnostics)
{
    frame->lexer = std::make_unique<Lexer>(text, frame->fileIndex, diagnostics, &_texts);
    _frames.push_back(std::move(frame));
    return *_frames.back();
}

}  // namespace cgfx
