#include "ProcessDataSet.h"

#include "DataSet.h"
#include "DataTransfer.h"
#include "JournalRecorder.h"
#include "ShiftEndReadBack.h"

#include "base/NumericText.h"
#include "link/Address.h"
#include "link/Prompter.h"
#include "link/RSComm.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>

namespace kolven {

ProcessDataSet::ProcessDataSet(RSComm& link, Prompter& prompter, DataSetRecord& dataSet)
    : m_link(link), m_prompter(prompter), m_dataSet(dataSet)
{
}

void ProcessDataSet::start(int kind, int maxDataIndex)
{
    m_kind = kind;
    m_elements = transferElements(kind, maxDataIndex);
    m_next = 0;
    m_cancelRequested = false;
    m_verifying = false;
    m_written.clear();
    m_verifyNext = 0;
    m_differences.clear();
    m_readBack.assign(m_dataSet.Values.size(), std::nullopt);
    m_pending.clear();
    m_unrepaired.clear();
    m_result = Result::Running;
    if (m_elements.empty())
        m_result = Result::Completed;
}

bool ProcessDataSet::step()
{
    if (m_result != Result::Running)
        return false;
    if (m_link.Busy())
        return true;

    if (m_cancelRequested) {
        finish(Result::Cancelled);
        return false;
    }
    if (m_link.CommError) {
        finish(Result::Failed);
        return false;
    }
    if (m_verifying)
        return verifyStep();

    const bool refused = !transferElement(m_elements[m_next]);
    ++m_next;
    if (!refused)
        std::erase_if(m_pending, [&](const RSComm::StrayByte& stray) {
            return elementHolding(stray.address) == m_next - 1; // written over just now
        });
    repairStrays();

    if (refused) {
        finish(Result::Failed);
        return false;
    }
    if (m_link.CommError || m_next >= m_elements.size()) {
        if (!m_link.CommError && m_verify && !isUploadKind(m_kind) && !m_written.empty()) {
            m_verifying = true;
            return true;
        }
        finish(Result::Completed);
        return false;
    }
    return true;
}

namespace {

// The shift data are the machine's counts: on a running machine they go on
// counting between the write and the read-back, so a count that reads back
// higher than it was sent holds what was sent and what came since.
std::optional<std::int64_t> wholeNumber(const std::string& text)
{
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

bool countedOn(int index, std::int32_t sent, const std::string& read)
{
    const auto value = wholeNumber(read);
    return isShiftElement(index) && value && *value > sent;
}

} // namespace

bool ProcessDataSet::verifyStep()
{
    const int index = m_written[m_verifyNext++];
    const std::string& address = m_dataSet.Addresses[static_cast<std::size_t>(index)];
    const std::int32_t sent = m_dataSet.Values[static_cast<std::size_t>(index)];
    const std::string text = m_link.RSRead(address);
    if (m_link.CommError) {
        finish(Result::Failed);
        return false;
    }
    if (m_link.LastReadRefused()) {
        m_differences.push_back({index, address, sent, std::nullopt});
    } else {
        m_readBack[static_cast<std::size_t>(index)] = wholeNumber(text);
        if (text != std::to_string(sent) && !countedOn(index, sent, text))
            m_differences.push_back({index, address, sent, text});
    }
    if (m_verifyNext >= m_written.size()) {
        std::erase_if(m_differences, [this](const Difference& d) {
            return d.read && shiftEndExplains(d.element, m_dataSet.Values, m_readBack);
        });
        finish(Result::Completed);
        return false;
    }
    return true;
}

bool ProcessDataSet::transferElement(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_dataSet.Addresses.size() ||
        static_cast<std::size_t>(index) >= m_dataSet.Values.size())
        return true;
    const std::string& address = m_dataSet.Addresses[index];
    // An element without an address (a short file) has no place in the controller.
    if (address.empty())
        return true;
    if (isUploadKind(m_kind)) {
        const std::string text = m_link.RSRead(address);
        // The "0" of a read the board refused is no value: the element keeps its own.
        if (m_link.LastReadRefused())
            return false;
        // Nor is the "0" of a read that met a communication fault; the loop stops at it.
        if (m_link.CommError)
            return true;
        m_dataSet.Values[index] = roundToInt32(numericValue(text)).value_or(0);
        return true;
    }
    const std::int32_t value = m_dataSet.Values[index];
    m_written.push_back(index);
    m_link.RSWrite(address, std::to_string(value));
    if (m_link.LastWriteFailed())
        return false;
    // A bit is written by reading its byte first; a refused read leaves the bit
    // unwritten. (Only a value of 0 or 1 gets as far as that read.)
    const auto decoded = decodeAddress(address);
    return !(decoded && decoded->isBit && (value == 0 || value == 1) && m_link.LastReadRefused());
}

std::optional<std::size_t> ProcessDataSet::elementHolding(std::uint16_t address) const
{
    for (std::size_t i = 0; i < m_elements.size(); ++i) {
        const auto index = static_cast<std::size_t>(m_elements[i]);
        if (index >= m_dataSet.Addresses.size())
            continue;
        const auto decoded = decodeAddress(m_dataSet.Addresses[index]);
        if (!decoded)
            continue;
        const int count = decoded->isBit ? 1 : decoded->byteCount();
        if (address >= decoded->byte && address < decoded->byte + count)
            return i;
    }
    return std::nullopt;
}

void ProcessDataSet::repairStrays()
{
    // A rewrite may itself meet a late reply; a few rounds, then what is left is reported.
    for (int round = 0; round < 3 && !m_link.CommError; ++round) {
        const auto strays = m_link.TakeStrayBytes();
        if (strays.empty())
            return;
        for (const auto& stray : strays) {
            const auto holder = isUploadKind(m_kind) ? std::nullopt : elementHolding(stray.address);
            if (!holder) {
                m_unrepaired.push_back(stray);
            } else if (*holder >= m_next) {
                m_pending.push_back(stray);
            } else {
                const int index = m_elements[*holder];
                m_link.RSWrite(m_dataSet.Addresses[static_cast<std::size_t>(index)],
                               std::to_string(m_dataSet.Values[static_cast<std::size_t>(index)]));
                if (m_link.LastWriteFailed() || m_link.CommError)
                    m_unrepaired.push_back(stray);
            }
        }
    }
    const auto left = m_link.TakeStrayBytes();
    m_unrepaired.insert(m_unrepaired.end(), left.begin(), left.end());
}

void ProcessDataSet::finish(Result result)
{
    // Stray bytes in elements the transfer did not get to write stay as they are.
    m_unrepaired.insert(m_unrepaired.end(), m_pending.begin(), m_pending.end());
    m_pending.clear();
    // A fault present at the end outweighs how the loop ended; a refusal by the
    // board ends it like a fault.
    if (m_link.CommError)
        result = Result::Failed;
    // Set before the message box: a step arriving while it is open finds the transfer over.
    m_result = result;
    m_verifying = false;
    journal(result);
    if (result == Result::Failed)
        m_prompter.ask(transfer_text::kErrorTitle, transfer_text::kErrorText, Buttons::Ok, Icon::Exclamation);
}

void ProcessDataSet::journal(Result result)
{
    // Each element's write is in the journal already; this line sums the download up.
    JournalRecorder* recorder = activeJournal();
    if (!recorder || isUploadKind(m_kind))
        return;
    std::string what = std::to_string(m_written.size()) + " of " + std::to_string(m_elements.size()) + " elements";
    if (m_verify && result == Result::Completed)
        what += m_differences.empty() ? ", verified" : ", " + std::to_string(m_differences.size()) + " differ";
    if (result == Result::Cancelled)
        what += ", cancelled";
    const char* outcome = result != Result::Completed ? "failed" : m_differences.empty() ? "written" : "refused";
    const char* group = m_kind == kDownloadSetup ? "Set-up Data" : m_kind == kDownloadShift ? "Shift Data" : "All";
    recorder->recordJob(std::string("Download (restore) Data: ") + group, std::nullopt, what, outcome);
}

} // namespace kolven
