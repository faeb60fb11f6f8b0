// libFuzzer target for the set-up file reader: any byte string must be decoded or
// refused without a crash, a hang or an oversized allocation; what is accepted
// must survive a write and a second read unchanged, through memory and through a file.
#include "shell/core/SetupFile.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

const std::string& scratchFile()
{
    static const std::string path = [] {
        const char* dir = std::getenv("TMPDIR");
        return std::string(dir ? dir : "/tmp") + "/kolven-fuzz-" + std::to_string(::getpid()) + ".sdt";
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string reason;
    auto decoded = kolven::decodeSetupRecord(std::span(data, size), reason);

    {
        std::ofstream out(scratchFile(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    DataSetRecord fromFile;
    auto error = kolven::readSetupFile(scratchFile(), fromFile);
    std::remove(scratchFile().c_str());
    if (decoded.has_value() == error.has_value())
        std::abort(); // the two readers disagree
    if (!decoded) {
        if (reason.empty() || error->description.empty())
            std::abort();
        return 0;
    }
    if (!(fromFile == *decoded))
        std::abort();

    auto encoded = kolven::encodeSetupRecord(*decoded, reason);
    if (!encoded)
        std::abort();
    auto again = kolven::decodeSetupRecord(*encoded, reason);
    if (!again || !(*again == *decoded) || encoded->size() > size)
        std::abort();
    return 0;
}
