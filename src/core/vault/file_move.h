#pragma once

#include <string>

namespace pellix {

// Gives a file a new name, never over an existing one (even one made an instant ago by another
// program). Returns 0, or the errno value of the failure (EEXIST when the name is taken).
int move_file_no_replace(const std::string& from, const std::string& to);

}  // namespace pellix
