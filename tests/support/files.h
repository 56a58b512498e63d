// Whole files read and written in one call, byte for byte.
#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>

namespace telvor::support {

// The bytes of the file; nothing when it cannot be opened or read.
std::optional<std::string> readFile(const std::filesystem::path& path);

// The bytes of the file; empty when it cannot be opened or read.
std::string readBytes(const std::filesystem::path& path);

// Replaces the file's bytes (creating it); false when it could not be written whole.
bool writeFile(const std::filesystem::path& path, const std::string& bytes);

// Every name in the folder, dot files included; throws when the folder cannot be listed.
std::set<std::string> namesIn(const std::filesystem::path& folder);

}  // namespace telvor::support
