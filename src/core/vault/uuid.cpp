/*
 * Builds version-4 UUIDs from 16 pseudo-random bytes. Each thread draws from its own engine, so
 * calls need no lock.
 */
#include "vault/uuid.h"

#include <fmt/format.h>

#include <array>
#include <cstdint>
#include <random>

namespace pellix {

std::string random_uuid_v4() {
    // One seeded engine per thread: random_device alone can be slow on some systems.
    thread_local std::mt19937_64 engine{[] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }()};
    std::array<std::uint8_t, 16> bytes{};
    for (std::size_t i = 0; i < bytes.size(); i += 8) {
        const std::uint64_t word = engine();
        for (std::size_t k = 0; k < 8; ++k)
            bytes[i + k] = static_cast<std::uint8_t>(word >> (8 * k));
    }
    // These two lines fix 6 of the 128 bits and leave 122 random, so they must follow the fill.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Each byte prints as two digits, so dashes before these bytes give the groups 8-4-4-4-12.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            out += '-';
        out += fmt::format("{:02x}", bytes[i]);
    }
    return out;
}

}  // namespace pellix
