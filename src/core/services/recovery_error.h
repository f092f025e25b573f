#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace pellix {

// Why an emergency data command failed; crosses the command interface as a record whose
// first key `type` names the kind.
struct RecoveryError {
    enum class Kind { FileNotFound, ValidationError, DataTooLarge, IoError, ParseError };

    Kind kind = Kind::IoError;
    std::string message;          // ValidationError, IoError, ParseError
    std::uint64_t max_bytes = 0;  // DataTooLarge

    // The record as JSON: {"type":"IoError","message":"…"}, {"type":"FileNotFound"}, …
    nlohmann::ordered_json to_json() const;
};

}  // namespace pellix
