/*
 * Turns a recovery failure into a JSON record. `type` is assigned first and ordered_json keeps
 * insertion order, so it leads the output. Only the fields belonging to the kind are written: a
 * message set on a FileNotFound error does not appear.
 */
#include "services/recovery_error.h"

namespace pellix {

nlohmann::ordered_json RecoveryError::to_json() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    switch (kind) {
        case Kind::FileNotFound:
            json["type"] = "FileNotFound";
            break;
        case Kind::ValidationError:
            json["type"] = "ValidationError";
            json["message"] = message;
            break;
        case Kind::DataTooLarge:
            json["type"] = "DataTooLarge";
            json["max_bytes"] = max_bytes;
            break;
        case Kind::IoError:
            json["type"] = "IoError";
            json["message"] = message;
            break;
        case Kind::ParseError:
            json["type"] = "ParseError";
            json["message"] = message;
            break;
    }
    return json;
}

}  // namespace pellix
