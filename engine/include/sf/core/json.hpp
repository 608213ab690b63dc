#pragma once
// The JSON value type used by content files, field declarations and debug dumps. Ordered, so
// dumps list fields in declaration order and files keep their authored order.
#include <nlohmann/json.hpp>

namespace sf {
using Json = nlohmann::ordered_json;
} // namespace sf
