#pragma once

#include <stdexcept>
#include <string>

// A request of the editor's page that cannot be carried out: the HTTP
// status to answer with and one line saying why.
class RequestError : public std::runtime_error {
public:
    RequestError(int status, const std::string& message) : std::runtime_error(message), status(status) {}

    int status;
};
