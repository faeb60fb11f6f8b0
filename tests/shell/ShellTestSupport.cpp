#include "ShellTestSupport.h"

#include "shell/core/AppState.h"

#include "link/Address.h"
#include "link/ProgramFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace kolven::test {

Answer ScriptedPrompter::ask(const std::string& title, const std::string& text, Buttons buttons, Icon icon)
{
    prompts.push_back({title, text, buttons, icon});
    if (during)
        during(prompts.back());
    if (!m_answers.empty()) {
        Answer a = m_answers.front();
        m_answers.pop_front();
        return a;
    }
    switch (buttons) {
    case Buttons::Ok:
        return Answer::Ok;
    case Buttons::YesNo:
    case Buttons::YesNoCancel:
        return Answer::No;
    case Buttons::AbortRetryIgnore:
        return Answer::Abort;
    default:
        return Answer::Cancel;
    }
}

std::vector<BoardAccess> decodeHostTraffic(const std::vector<board::LoggedByte>& log)
{
    enum class State { Command, ReadHigh, ReadLow, WriteHigh, WriteLow, WriteData };
    State state = State::Command;
    int high = 0;
    int low = 0;
    std::vector<BoardAccess> out;
    for (const auto& entry : log) {
        if (entry.direction != '>')
            continue;
        const int b = entry.value;
        switch (state) {
        case State::Command:
            if (b == 0x01)
                state = State::ReadHigh;
            else if (b == 0x02)
                state = State::WriteHigh;
            break;
        case State::ReadHigh:
        case State::WriteHigh:
            if (b == 0xFF) {
                state = State::Command;
                break;
            }
            high = b;
            state = state == State::ReadHigh ? State::ReadLow : State::WriteLow;
            break;
        case State::ReadLow:
            out.push_back({false, high * 256 + b, -1});
            state = State::ReadHigh;
            break;
        case State::WriteLow:
            low = b;
            state = State::WriteData;
            break;
        case State::WriteData:
            out.push_back({true, high * 256 + low, b});
            state = State::WriteHigh;
            break;
        }
    }
    return out;
}

std::vector<int> byteAddressesOf(const std::vector<std::string>& addresses)
{
    std::vector<int> out;
    for (const auto& text : addresses) {
        auto decoded = decodeAddress(text);
        if (!decoded)
            continue;
        for (int i = 0; i < decoded->byteCount(); ++i)
            out.push_back(decoded->byte + i);
    }
    return out;
}

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "kolven-shell-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

void LinkFixture::SetUp()
{
    setProgramFolder(folder.path());
    InitializeDataSets();
    gFileNameCaption = "[unnamed]";
    gFileNamePath = folder.path() + "/*.sdt";
    gFileNameTitle.clear();
    gFileExportPath.clear();
    gUploadNOW.clear();
    gSystemMessage.clear();
    gTransferMode = 0;
    gRSComm = &link;
    gCommObj = &port;
}

void LinkFixture::TearDown()
{
    gRSComm = nullptr;
    gCommObj = nullptr;
    setProgramFolder(".");
}

void LinkFixture::goOnline()
{
    link.OpenRSComm(port);
    ASSERT_TRUE(link.OnlineMode);
    ASSERT_FALSE(link.CommError);
    port.clearLog();
}

bool namesFileAndReason(const FileError& error, const std::string& path)
{
    const std::string tail = " (" + path + ")";
    const std::string& d = error.description;
    return d.size() > tail.size() && d.compare(d.size() - tail.size(), tail.size(), tail) == 0;
}

std::vector<std::uint8_t> readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace kolven::test
