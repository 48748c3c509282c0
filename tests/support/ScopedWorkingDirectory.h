/*
 * Switches the working directory of the whole process, not of one thread, and switches back at the
 * end, so nested objects must end in reverse order.
 */
#pragma once

#include <filesystem>

// Runs in another working directory for the life of the object.
class ScopedWorkingDirectory {
public:
    explicit ScopedWorkingDirectory(const std::filesystem::path& directory)
        : _old(std::filesystem::current_path())
    {
        std::filesystem::current_path(directory);
    }
    ~ScopedWorkingDirectory()
    {
        // A destructor must not throw, so a failed return goes unreported.
        std::error_code ignored;
        std::filesystem::current_path(_old, ignored);
    }
    ScopedWorkingDirectory(const ScopedWorkingDirectory&) = delete;
    ScopedWorkingDirectory& operator=(const ScopedWorkingDirectory&) = delete;

private:
    std::filesystem::path _old;
};
