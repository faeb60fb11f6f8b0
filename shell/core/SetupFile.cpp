/*
 * Turns a data set record into the bytes of a set-up file and back. Decoding is written once
 * against ByteSource, so bytes in memory and an open file go through the same checks in the same
 * order: version tag, addresses, values. Encoding builds the complete record in memory before
 * anything is written, so a record that does not fit the format never reaches the disk. Failures
 * travel up as a reason text, which the file functions wrap in a FileError with the path.
 */
#include "SetupFile.h"

#include "base/SafeFileWrite.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace kolven {

namespace {

// Where the decoder takes its bytes from; knows how many are left so that no
// count is trusted beyond what the source can still deliver.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t remaining() const = 0;
    // Reads exactly `count` bytes; false when fewer are left or reading fails.
    virtual bool read(void* into, std::size_t count) = 0;
};

// Borrows the bytes, which must outlive it. m_pos moves only after the check against remaining(),
// so it never passes the end and the subtraction there cannot wrap.
class SpanSource final : public ByteSource {
public:
    explicit SpanSource(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
    std::uint64_t remaining() const override { return m_bytes.size() - m_pos; }
    bool read(void* into, std::size_t count) override
    {
        if (count > remaining())
            return false;
        if (count > 0)
            std::memcpy(into, m_bytes.data() + m_pos, count);
        m_pos += count;
        return true;
    }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_pos = 0;
};

// Borrows the stream and trusts `size` to be the number of bytes from its current position on. If
// the file turns out shorter, the stream's own read fails and is reported as false.
class StreamSource final : public ByteSource {
public:
    StreamSource(std::istream& in, std::uint64_t size) : m_in(in), m_left(size) {}
    std::uint64_t remaining() const override { return m_left; }
    bool read(void* into, std::size_t count) override
    {
        if (count > m_left)
            return false;
        if (count > 0 && !m_in.read(static_cast<char*>(into), static_cast<std::streamsize>(count)))
            return false;
        m_left -= count;
        return true;
    }

private:
    std::istream& m_in;
    std::uint64_t m_left;
};

constexpr const char* kTruncated = "The file ends before the data set is complete.";

bool readU16(ByteSource& in, std::uint16_t& value)
{
    std::uint8_t b[2];
    if (!in.read(b, 2))
        return false;
    // Low byte first, whatever the byte order of the computer: 34 12 gives 0x1234.
    value = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
    return true;
}

bool readI32(ByteSource& in, std::int32_t& value)
{
    std::uint8_t b[4];
    if (!in.read(b, 4))
        return false;
    // Each byte is widened to unsigned before its shift, since a byte of 0x80 or more shifted by
    // 24 would not fit a signed int. FE FF FF FF gives -2.
    std::uint32_t u = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
                      (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    value = static_cast<std::int32_t>(u);
    return true;
}

bool readText(ByteSource& in, std::string& text)
{
    std::uint16_t length = 0;
    // The length is held against the bytes left before the string is sized, so a false length
    // costs no memory. Length 0 is valid and gives an empty text.
    if (!readU16(in, length) || length > in.remaining())
        return false;
    text.assign(length, '\0');
    return in.read(text.data(), length);
}

// Reads an array descriptor; `bytesPerElement` is the least an element can take.
bool readDescriptor(ByteSource& in, const char* name, int bytesPerElement, std::int32_t& count, std::string& reason)
{
    std::uint16_t dimensions = 0;
    std::int32_t lowerBound = 0;
    if (!readU16(in, dimensions) || !readI32(in, count) || !readI32(in, lowerBound)) {
        reason = kTruncated;
        return false;
    }
    if (dimensions != 1) {
        reason =
            std::string("The ") + name + " are not stored as a list (" + std::to_string(dimensions) + " dimensions).";
        return false;
    }
    if (lowerBound != 0) {
        reason = std::string("The ") + name + " do not start at element 0 (they start at " +
                 std::to_string(lowerBound) + ").";
        return false;
    }
    // Exactly 32768 elements still pass, with indices 0..32767. The bound also keeps the sizes
    // computed from `count` small.
    if (count < 0 || count > kMaxFileElements) {
        reason =
            std::string("The file gives ") + std::to_string(count) + " " + name + ", more than any data set holds.";
        return false;
    }
    // For values the 4 bytes are exact, but for addresses 2 is only the length prefix: ten
    // addresses pass with 20 bytes left, and their texts may still run out later in readText.
    // Callers resize their arrays only after this check.
    if (static_cast<std::uint64_t>(count) * static_cast<std::uint64_t>(bytesPerElement) > in.remaining()) {
        reason =
            std::string("The file gives ") + std::to_string(count) + " " + name + " but is too short to hold them.";
        return false;
    }
    return true;
}

std::optional<DataSetRecord> decode(ByteSource& in, std::string& reason)
{
    DataSetRecord record;
    if (!readText(in, record.VersionTag)) {
        reason = kTruncated;
        return std::nullopt;
    }

    std::int32_t count = 0;
    // An empty address still takes its two length bytes, hence 2 as the least size.
    if (!readDescriptor(in, "addresses", 2, count, reason))
        return std::nullopt;
    record.Addresses.resize(static_cast<std::size_t>(count));
    for (auto& address : record.Addresses) {
        if (!readText(in, address)) {
            reason = kTruncated;
            return std::nullopt;
        }
    }

    if (!readDescriptor(in, "values", 4, count, reason))
        return std::nullopt;
    record.Values.resize(static_cast<std::size_t>(count));
    for (auto& value : record.Values) {
        if (!readI32(in, value)) {
            reason = kTruncated;
            return std::nullopt;
        }
    }
    return record;
}

void putU16(std::vector<std::uint8_t>& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void putI32(std::vector<std::uint8_t>& out, std::int32_t v)
{
    // Shifting the unsigned value gives the two's complement bytes of a negative number: -2 is
    // written as FE FF FF FF, which readI32 turns back into -2.
    auto u = static_cast<std::uint32_t>(v);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>((u >> shift) & 0xFF));
}

bool putText(std::vector<std::uint8_t>& out, const std::string& text)
{
    // The length prefix has 16 bits, so 65535 is the longest text. A longer one is refused before
    // anything is appended; cutting the length instead would make a reader take the rest of the
    // text for the next field.
    if (text.size() > 0xFFFF)
        return false;
    putU16(out, static_cast<std::uint16_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
    return true;
}

// Writes the one form readDescriptor accepts: one dimension, lower bound 0. The cast relies on
// encodeSetupRecord having checked the count first.
void putDescriptor(std::vector<std::uint8_t>& out, std::size_t count)
{
    putU16(out, 1);
    putI32(out, static_cast<std::int32_t>(count));
    putI32(out, 0);
}

} // namespace

std::optional<std::vector<std::uint8_t>> encodeSetupRecord(const DataSetRecord& record, std::string& reason)
{
    if (record.Addresses.size() > static_cast<std::size_t>(kMaxFileElements) ||
        record.Values.size() > static_cast<std::size_t>(kMaxFileElements)) {
        reason = "The data set has more elements than a set-up file can hold.";
        return std::nullopt;
    }
    std::vector<std::uint8_t> out;
    if (!putText(out, record.VersionTag)) {
        reason = "The version tag is too long for a set-up file.";
        return std::nullopt;
    }
    putDescriptor(out, record.Addresses.size());
    for (const auto& address : record.Addresses) {
        if (!putText(out, address)) {
            reason = "An address is too long for a set-up file.";
            return std::nullopt;
        }
    }
    putDescriptor(out, record.Values.size());
    for (auto value : record.Values)
        putI32(out, value);
    return out;
}

std::optional<DataSetRecord> decodeSetupRecord(std::span<const std::uint8_t> bytes, std::string& reason)
{
    SpanSource source(bytes);
    return decode(source, reason);
}

std::optional<FileError> readSetupFile(const std::string& path, DataSetRecord& record)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    auto status = fs::status(path, ec);
    if (!fs::exists(status)) {
        // A missing file is not an error of status(); anything else (no access, a link loop) is.
        if (ec && status.type() != fs::file_type::not_found)
            return fileError(path, ec.message(), ec.value());
        return fileError(path, "The file does not exist.", ENOENT);
    }
    // A pipe or device would block or never end; only plain files are set-up files.
    if (!fs::is_regular_file(status))
        return fileError(path, "This is not a set-up file (not a regular file).");

    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // Saved at once, because later library calls may change errno. When it is 0 the general
        // text is used.
        int error = errno;
        return fileError(path, error ? std::strerror(error) : "The file cannot be opened.", error);
    }
    // The size is measured by seeking to the end, and tellg gives -1 on failure. The decoder then
    // needs the position back at the start, since StreamSource counts down from the full size.
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size < 0 || !in)
        return fileError(path, "The file cannot be read.");

    StreamSource source(in, static_cast<std::uint64_t>(size));
    std::string reason;
    auto decoded = decode(source, reason);
    if (!decoded) {
        // bad() tells a real read error from a file that merely ends early, which sets only the
        // eof and fail bits; without this a disk error would be reported as a truncated file.
        if (in.bad())
            reason = "The file cannot be read.";
        return fileError(path, reason);
    }
    record = std::move(*decoded);
    return std::nullopt;
}

std::optional<FileError> writeSetupFile(const std::string& path, const DataSetRecord& record)
{
    std::string reason;
    auto bytes = encodeSetupRecord(record, reason);
    // Returning here leaves the file at `path` untouched, as writing has not begun.
    if (!bytes)
        return fileError(path, reason);
    return writeFileSafely(path, *bytes);
}

} // namespace kolven
