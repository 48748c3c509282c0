#pragma once

#include <string>

// Who may talk to the editor's server: requests that carry the session's
// token (in the query the first time, in a cookie after that) and name the
// server by its loopback address in their Host header, which a page of
// another site reaching it through DNS rebinding cannot do.
class RequestGuard {
public:
    RequestGuard(std::string token, int port) : _token(std::move(token)), _port(port) {}

    static constexpr const char* cookieName = "teqvis_token";

    // A fresh random token: 32 hexadecimal digits from the system's source.
    static std::string randomToken();

    bool hostAllowed(const std::string& host) const;
    // The query's token, or the Cookie header's; both may be empty.
    bool tokenAllowed(const std::string& queryToken, const std::string& cookieHeader) const;
    // The Set-Cookie value that hands the token to the page.
    std::string cookie() const;
    const std::string& token() const { return _token; }

private:
    bool matches(const std::string& candidate) const;

    std::string _token;
    int _port;
};
