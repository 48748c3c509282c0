// Writing one indented JSON document, texts that are not UTF-8 included.
#include "JsonOutput.h"

void writeJson(std::ostream& out, const nlohmann::ordered_json& document)
{
    out << document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
}
