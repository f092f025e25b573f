#pragma once

#include <string>

namespace pellix {

// A random version-4 UUID in lowercase hyphenated form (36 characters).
std::string random_uuid_v4();

}  // namespace pellix
