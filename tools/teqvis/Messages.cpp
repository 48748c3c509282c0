// Warnings and notes on standard error, as --quiet and --verbose ask.
#include "Messages.h"

#include <iostream>

void warn(const Options& options, const std::string& text)
{
    if (options.verbosity != Options::Verbosity::Quiet) std::cerr << "teqvis: warning: " << text << '\n';
}

void note(const Options& options, const std::string& text)
{
    if (options.verbosity == Options::Verbosity::Verbose) std::cerr << "teqvis: " << text << '\n';
}

bool reportsProgress(const Options& options) { return options.verbosity != Options::Verbosity::Quiet; }
