/*
 * Collects the board's values for a list of data set elements and words the question asked before
 * a download. The caller repeats step() until it returns false; each step reads at most one
 * element, and m_values grows in parallel with m_elements. rows() then sets those readings beside
 * the data set.
 */
#include "BoardRead.h"

#include "DataTransfer.h"
#include "ElementCaptions.h"

#include "base/NumericText.h"
#include "link/RSComm.h"

#include <algorithm>

namespace kolven {

// The link and the data set are held by reference and must outlive this object. Indices are
// checked only here, so the data set must not shrink while the object is in use.
BoardRead::BoardRead(RSComm& link, const DataSetRecord& dataSet, std::vector<int> elements)
    : m_link(link), m_dataSet(dataSet), m_elements(std::move(elements))
{
    std::erase_if(m_elements, [&](int i) {
        const auto index = static_cast<std::size_t>(i);
        // An element without an address (a short file) has nothing to compare on the board.
        return i < 0 || index >= m_dataSet.Addresses.size() || index >= m_dataSet.Values.size() ||
               m_dataSet.Addresses[index].empty();
    });
    if (m_elements.empty())
        m_result = Result::Completed;
}

bool BoardRead::step()
{
    if (m_result != Result::Running)
        return false;
    if (m_link.Busy())
        return true;
    // Checked after Busy(), so a cancel takes effect once the link is free, and no read is cut
    // short.
    if (m_cancelRequested) {
        finish(Result::Cancelled);
        return false;
    }
    if (m_link.CommError) {
        finish(Result::Failed);
        return false;
    }
    const auto index = static_cast<std::size_t>(m_elements[m_next]);
    const std::string text = m_link.RSRead(m_dataSet.Addresses[index]);
    // A fault is looked for before anything is stored, so the failed element gets no entry in
    // m_values.
    if (m_link.CommError) {
        finish(Result::Failed);
        return false;
    }
    // A refusal is stored as an empty entry to keep m_values[i] belonging to m_elements[i]. A
    // reply that yields no 32-bit number is stored as 0.
    if (m_link.LastReadRefused())
        m_values.emplace_back(std::nullopt);
    else
        m_values.emplace_back(roundToInt32(numericValue(text)).value_or(0));
    if (++m_next >= m_elements.size()) {
        finish(Result::Completed);
        return false;
    }
    return true;
}

void BoardRead::finish(Result result)
{
    m_result = result;
}

int BoardRead::refused() const
{
    return static_cast<int>(std::count(m_values.begin(), m_values.end(), std::nullopt));
}

std::vector<CompareRow> BoardRead::rows() const
{
    std::vector<CompareRow> rows;
    // Runs over the values, not the elements: if a fault stops the fourth of 17 reads, there are
    // three rows.
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        const int element = m_elements[i];
        const auto index = static_cast<std::size_t>(element);
        CompareRow row;
        row.element = element;
        row.address = m_dataSet.Addresses[index];
        row.caption = elementCaption(element);
        row.first = m_dataSet.Values[index];
        row.second = m_values[i];
        row.unread = !m_values[i];
        // An empty optional is unequal to any value, so an unread row also counts as differing.
        row.differs = row.first != row.second;
        rows.push_back(row);
    }
    return rows;
}

std::string compareDownloadQuestion(const std::vector<CompareRow>& rows, int selection)
{
    const int differing = differingRows(rows);
    const auto unread = std::count_if(rows.begin(), rows.end(), [](const CompareRow& r) { return r.unread; });
    std::string text;
    if (differing == 0) {
        text = "The board holds every value of the data set already.";
    } else {
        // The noun follows the number of rows, not of differences: "1 of 17 elements differ from
        // the board", but "1 of 1 element differs from the board".
        text = std::to_string(differing) + " of " + std::to_string(rows.size()) +
               (rows.size() == 1 ? " element differs" : " elements differ") + " from the board";
        if (unread > 0)
            text += " (" + std::to_string(unread) + " could not be read)";
        text += ".";
    }
    return text + "\r\n\r\n" + downloadQuestion(selection);
}

std::string unreadDownloadQuestion(int selection)
{
    return "The board's values could not be read, so they could not be compared with the data set.\r\n\r\n" +
           downloadQuestion(selection);
}

} // namespace kolven
