// Who may talk to the editor's server: requests that carry the session's
// token.
#include "RequestGuard.h"

#include <random>

bool RequestGuard::matches(const std::string& candidate) const
{
    // An empty session token matches nothing, not even an empty candidate. The equal lengths also
    // keep the loop's indexing of candidate in range.
    if (candidate.size() != _token.size() || _token.empty()) return false;
    unsigned char difference = 0;  // the same time for every wrong token of the right length
    for (std::size_t i = 0; i < _token.size(); ++i)
        difference |= static_cast<unsigned char>(candidate[i] ^ _token[i]);
    return difference == 0;
}

std::string RequestGuard::randomToken()
{
    std::random_device source;
    static const char digits[] = "0123456789abcdef";
    std::string token;
    for (int i = 0; i < 4; ++i) {
        // Each word yields eight digits, lowest four bits first: 0x1a2b3c4d becomes "d4c3b2a1".
        // Four words make the 32 digits.
        unsigned int word = source();
        for (int k = 0; k < 8; ++k, word >>= 4) token += digits[word & 15u];
    }
    return token;
}

bool RequestGuard::hostAllowed(const std::string& host) const
{
    // The port is part of the comparison, so a Host header without it is refused.
    std::string port = ":" + std::to_string(_port);
    return host == "127.0.0.1" + port || host == "localhost" + port;
}

bool RequestGuard::tokenAllowed(const std::string& queryToken, const std::string& cookieHeader) const
{
    if (matches(queryToken)) return true;
    // "a=1; teqvis_token=...; b=2"
    const std::string key = std::string(cookieName) + "=";
    std::size_t start = 0;
    while (start < cookieHeader.size()) {
        std::size_t end = cookieHeader.find(';', start);
        if (end == std::string::npos) end = cookieHeader.size();
        std::string item = cookieHeader.substr(start, end - start);
        std::size_t first = item.find_first_not_of(' ');
        // The name must start the item, after its leading spaces, so "xteqvis_token=" does not
        // count. An entry with a wrong value does not end the search; a later one may still match.
        if (first != std::string::npos && item.compare(first, key.size(), key) == 0 &&
            matches(item.substr(first + key.size())))
            return true;
        // After the last item this passes the header's end, which stops the loop.
        start = end + 1;
    }
    return false;
}

std::string RequestGuard::cookie() const
{
    // HttpOnly keeps the cookie from page scripts, and SameSite=Strict keeps browsers from sending
    // it with requests that other sites start.
    return std::string(cookieName) + "=" + _token + "; Path=/; HttpOnly; SameSite=Strict";
}
