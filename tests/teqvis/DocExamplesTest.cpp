// The examples of docs/teqvis-json.md are real output: each ```json block
// that follows a ```sh block holding one "$ teqvis ..." line is what that
// command prints, run from the source tree's top. TEQ_UPDATE_GOLDEN=1
// writes the blocks anew from the tool.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ReadFile.h"
#include "GoldenFile.h"
#include "ToolRunner.h"

namespace fs = std::filesystem;

namespace {

fs::path schemaDocument() { return fs::path(TEQ_SOURCE_DIR) / "docs" / "teqvis-json.md"; }

struct Example {
    std::vector<std::string> arguments;
    std::size_t begin = 0, end = 0;  // the JSON text's place in the document
};

std::vector<std::string> words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> result;
    for (std::string word; in >> word;) result.push_back(word);
    return result;
}

std::vector<Example> examplesOf(const std::string& document)
{
    const std::string command = "```sh\n$ teqvis ", json = "```\n```json\n";
    std::vector<Example> examples;
    for (std::size_t at = document.find(command); at != std::string::npos; at = document.find(command, at + 1)) {
        std::size_t lineEnd = document.find('\n', at + command.size());
        if (document.compare(lineEnd + 1, json.size(), json) != 0) continue;
        Example example;
        example.arguments = words(document.substr(at + command.size(), lineEnd - at - command.size()));
        example.begin = lineEnd + 1 + json.size();
        example.end = document.find("```", example.begin);
        examples.push_back(example);
    }
    return examples;
}

}  // namespace

TEST(TeqvisJsonDocument, ExamplesAreWhatTheCommandsPrint)
{
    TEQ_REQUIRE_TOOL();
    std::string document = readFile(schemaDocument());
    std::vector<Example> examples = examplesOf(document);
    ASSERT_GE(examples.size(), 2u) << "no \"$ teqvis\" examples in " << schemaDocument();
    // Back to front, so that rewriting one keeps the places of the others.
    for (auto example = examples.rbegin(); example != examples.rend(); ++example) {
        ToolRun run = runTeqvis(example->arguments, {}, TEQ_SOURCE_DIR);
        SCOPED_TRACE(example->arguments.front() + " " + example->arguments.at(1));
        ASSERT_EQ(run.status, 0) << run.err;
        if (updatingGoldenFiles())
            document.replace(example->begin, example->end - example->begin, run.out);
        else
            EXPECT_EQ(document.substr(example->begin, example->end - example->begin), run.out)
                << "the example in " << schemaDocument() << " is not what the tool prints "
                << "(after a deliberate change, run with TEQ_UPDATE_GOLDEN=1)";
    }
    if (updatingGoldenFiles()) std::ofstream(schemaDocument(), std::ios::binary) << document;
}
