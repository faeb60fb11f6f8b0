#pragma once

#include "DataSet.h"
#include "FileError.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kolven {

// The set-up file (.sdt): one DataSetRecord as a binary record, little-endian:
//   u16 n, n chars              version tag
//   u16 1, i32 count, i32 0      address array descriptor (dimensions, elements, lower bound)
//   count x (u16 m, m chars)     addresses
//   u16 1, i32 count, i32 0      value array descriptor
//   count x i32                  values
// Bytes after the record are ignored.

// Most elements a record may hold: element indices are 16-bit signed.
constexpr std::int32_t kMaxFileElements = 32768;

// Encodes a record. Fails (with the reason) when a text is longer than 65535
// characters or an array has more than kMaxFileElements elements.
std::optional<std::vector<std::uint8_t>> encodeSetupRecord(const DataSetRecord& record, std::string& reason);

// Decodes a record from the start of `bytes`. Returns nothing and sets `reason` when
// the bytes are truncated, an array is not one-dimensional, does not start at index 0,
// or has a count that the remaining bytes cannot hold. Never allocates more than the
// bytes can fill. The arrays keep the counts the record gives (they are not resized).
std::optional<DataSetRecord> decodeSetupRecord(std::span<const std::uint8_t> bytes, std::string& reason);

// Reads the set-up file at `path` into `record`. On error `record` is left as it was.
std::optional<FileError> readSetupFile(const std::string& path, DataSetRecord& record);

// Writes `record` to `path` safely: the previous file survives any failure.
std::optional<FileError> writeSetupFile(const std::string& path, const DataSetRecord& record);

} // namespace kolven
