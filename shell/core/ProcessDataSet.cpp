#include "ProcessDataSet.h"

#include "DataSet.h"
#include "DataTransfer.h"

#include "link/NumericText.h"
#include "link/Prompter.h"
#include "link/RSComm.h"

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

    transferElement(m_elements[m_next]);
    ++m_next;

    if (m_link.CommError || m_next >= m_elements.size()) {
        finish(Result::Completed);
        return false;
    }
    return true;
}

void ProcessDataSet::transferElement(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_dataSet.Addresses.size() ||
        static_cast<std::size_t>(index) >= m_dataSet.Values.size())
        return;
    const std::string& address = m_dataSet.Addresses[index];
    // An element without an address (a short file) has no place in the controller.
    if (address.empty())
        return;
    if (isUploadKind(m_kind))
        m_dataSet.Values[index] = roundToInt32(numericValue(m_link.RSRead(address))).value_or(0);
    else
        m_link.RSWrite(address, std::to_string(m_dataSet.Values[index]));
}

void ProcessDataSet::finish(Result result)
{
    // A fault present at the end outweighs how the loop ended.
    if (m_link.CommError)
        result = Result::Failed;
    // Set before the message box: a step arriving while it is open finds the transfer over.
    m_result = result;
    if (result == Result::Failed)
        m_prompter.ask(transfer_text::kErrorTitle, transfer_text::kErrorText, Buttons::Ok, Icon::Exclamation);
}

} // namespace kolven
