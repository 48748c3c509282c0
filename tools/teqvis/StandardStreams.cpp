// "-" as standard input (an effect, material or image) or as the standard
// output that -o writes.
#include "StandardStreams.h"

#include <cstdio>
#include <iostream>
#include <iterator>

#include "ToolFailure.h"

std::string readStandardInput()
{
    std::string bytes;
    char buffer[1 << 16];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) bytes.append(buffer, count);
    if (std::ferror(stdin)) throw UserError("standard input cannot be read");
    return bytes;
}

void writeStandardOutput(const std::vector<unsigned char>& bytes)
{
    std::cout.flush();
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0)
        throw UserError("standard output cannot be written");
}
