#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <filesystem>
#include <iterator>
#include <string>
#include <unistd.h>

// A fresh directory per test (tests run as separate processes in parallel),
// removed at the end.
class ScratchDir {
public:
    ScratchDir()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("teq-") + info->test_suite_name() + "-" + info->name() +
                           "-" + std::to_string(::getpid());
        for (char& c : name)
            if (c == '/') c = '_';
        _path = std::filesystem::temp_directory_path() / name;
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

    // Writes bytes to the file name (relative to the directory, "/" form).
    void write(const std::string& name, const std::string& bytes) const
    {
        std::filesystem::create_directories((_path / name).parent_path());
        std::ofstream out(_path / name, std::ios::binary);
        out << bytes;
    }

private:
    std::filesystem::path _path;
};

inline std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The same path with every "/" turned into "\", as the library writes paths.
inline std::string backslashed(std::string path)
{
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}
