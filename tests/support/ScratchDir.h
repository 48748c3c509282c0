#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

// A fresh directory, removed with everything in it at the end of the scope.
// Its name carries the test, the process (tests run as separate processes
// in parallel) and a count, so that two in one test never meet.
class ScratchDir {
public:
    ScratchDir() : _path(std::filesystem::temp_directory_path() / uniqueName())
    {
        std::filesystem::remove_all(_path);
        std::filesystem::create_directories(_path);
    }
    ~ScratchDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return _path; }
    std::string str() const { return _path.string(); }
    // The path of name (relative to the directory), as a text.
    std::string file(const std::string& name) const { return (_path / name).string(); }

    // Writes bytes to the file name (relative to the directory, "/" form),
    // making the directories on the way; returns the file's path.
    std::filesystem::path write(const std::string& name, const std::string& bytes) const
    {
        const std::filesystem::path file = _path / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }

private:
    static std::string uniqueName()
    {
        static std::atomic<int> counter{0};
        std::string name = "teq-";
        if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
            name += std::string(info->test_suite_name()) + "-" + info->name() + "-";
        name += std::to_string(::getpid()) + "-" + std::to_string(++counter);
        for (char& c : name)
            if (c == '/') c = '_';
        return name;
    }

    std::filesystem::path _path;
};
