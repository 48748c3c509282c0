// Running a command once per file named, with the highest exit status.
#include "EachInput.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "JsonOutput.h"

using json = nlohmann::ordered_json;

namespace {

// Sends std::cout into a string while it lives.
class CapturedOutput {
public:
    CapturedOutput() : _saved(std::cout.rdbuf(_text.rdbuf())) {}
    ~CapturedOutput() { std::cout.rdbuf(_saved); }
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

    std::string text() const { return _text.str(); }

private:
    std::ostringstream _text;
    std::streambuf* _saved;
};

// A run compiles in its effect's directory: each starts where teqvis did.
class StartingDirectory {
public:
    StartingDirectory() : _path(std::filesystem::current_path(_error)) {}
    void restore()
    {
        if (!_error) std::filesystem::current_path(_path, _error);
    }

private:
    std::error_code _error;
    std::filesystem::path _path;
};

json documentOf(const std::string& printed, const std::string& input)
{
    json document = json::parse(printed, nullptr, false);
    if (!document.is_discarded() && document.is_object()) return document;
    return {{"teqvis", 1}, {"status", "error"}, {"input", input}};
}

// Runs the command once an input, each from the starting directory, and
// hands what each run printed to consume; the worst status of all.
template <typename Consume>
int runCapturing(const Options& options, int (*run)(const Options&), Consume&& consume)
{
    int status = 0;
    StartingDirectory start;
    for (const auto& input : options.inputs) {
        start.restore();
        Options one = options;
        one.input = input;
        std::string printed;
        {
            CapturedOutput capture;
            status = std::max(status, run(one));
            printed = capture.text();
        }
        consume(input, printed);
    }
    return status;
}

int runAsJsonArray(const Options& options, int (*run)(const Options&))
{
    json documents = json::array();
    const int status = runCapturing(options, run, [&](const std::string& input, const std::string& printed) {
        documents.push_back(documentOf(printed, input));
    });
    writeJson(std::cout, documents);
    return status;
}

}  // namespace

int runEachInput(const Options& options, int (*run)(const Options&))
{
    if (options.inputs.size() <= 1) return run(options);
    if (options.json) return runAsJsonArray(options, run);
    bool printed = false;
    return runCapturing(options, run, [&](const std::string&, const std::string& report) {
        // A file that failed printed nothing: no blank line for it.
        if (report.empty()) return;
        if (printed) std::cout << '\n';
        std::cout << report << std::flush;
        printed = true;
    });
}
