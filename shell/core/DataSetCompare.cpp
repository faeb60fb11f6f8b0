/*
 * Lines up two data sets element by element and writes the result as text, CSV or JSON lines.
 * compareDataSets builds the rows and decides whether a row differs; the writers and differingRows
 * go by that flag and do not compare again. A value missing from a set stays an empty optional,
 * shown as a blank in text and CSV and as null in JSON.
 */
#include "DataSetCompare.h"

#include "ElementCaptions.h"
#include "JournalEntry.h"

#include "base/CsvText.h"
#include "base/JsonText.h"
#include "base/TextCompare.h"

#include <algorithm>

namespace kolven {

namespace {

template <typename T> const T* at(const std::vector<T>& items, int index)
{
    // A negative index becomes a very large unsigned number, so the one comparison covers both
    // ends and gives null.
    const auto i = static_cast<std::size_t>(index);
    return i < items.size() ? &items[i] : nullptr;
}

std::string valueText(const std::optional<std::int32_t>& value)
{
    return value ? std::to_string(*value) : std::string();
}

} // namespace

std::vector<CompareRow> compareDataSets(const DataSetRecord& first, const DataSetRecord& second)
{
    std::vector<CompareRow> rows;
    // The loop runs over the fixed range 0..137, not over the sets' sizes, so a short or empty set
    // still gives 138 rows.
    for (int i = 0; i <= kMaxDataIndex; ++i) {
        CompareRow row;
        row.element = i;
        row.caption = elementCaption(i);
        const std::string* a = at(first.Addresses, i);
        const std::string* b = at(second.Addresses, i);
        row.address = a ? *a : std::string();
        // A missing address counts as an empty one, and case is ignored: "x1" and "X1" are the
        // same. "X1" against "X2" is shown as "X1/X2", and a missing first address as "/X2".
        const bool sameAddress = (a ? *a : "") == (b ? *b : "") || (a && b && equalsIgnoringCase(*a, *b));
        if (!sameAddress)
            row.address += "/" + (b ? *b : std::string());
        if (const auto* v = at(first.Values, i))
            row.first = *v;
        if (const auto* v = at(second.Values, i))
            row.second = *v;
        // The optionals compare as a whole: missing against 0 differs, while missing against
        // missing does not.
        row.differs = !sameAddress || row.first != row.second;
        rows.push_back(row);
    }
    return rows;
}

int differingRows(const std::vector<CompareRow>& rows)
{
    return static_cast<int>(std::count_if(rows.begin(), rows.end(), [](const CompareRow& r) { return r.differs; }));
}

std::string compareText(const std::vector<CompareRow>& rows, const std::string& firstName,
                        const std::string& secondName)
{
    // Seven is the length of the headings "caption" and "address", so a column is at least as wide
    // as its heading.
    std::size_t captionWidth = 7;
    std::size_t addressWidth = 7;
    for (const auto& r : rows) {
        captionWidth = std::max(captionWidth, r.caption.size());
        addressWidth = std::max(addressWidth, r.address.size());
    }
    const std::size_t valueWidth = std::max<std::size_t>({10, firstName.size(), secondName.size()});
    auto pad = [](std::string text, std::size_t width, bool right) {
        // Text wider than its column is kept whole; without this test the unsigned subtraction
        // below would wrap round.
        if (text.size() >= width)
            return text;
        return right ? std::string(width - text.size(), ' ') + text : text + std::string(width - text.size(), ' ');
    };
    auto line = [&](const std::string& mark, const std::string& element, const std::string& address,
                    const std::string& caption, const std::string& a, const std::string& b) {
        std::string out = mark + " " + pad(element, 7, true) + "  " + pad(address, addressWidth, false) + "  " +
                          pad(caption, captionWidth, false) + "  " + pad(a, valueWidth, true) + "  " +
                          pad(b, valueWidth, true);
        // A row with no second value would otherwise end in padding.
        while (!out.empty() && out.back() == ' ')
            out.pop_back();
        return out + "\n";
    };
    std::string out = line(" ", "element", "address", "caption", firstName, secondName);
    for (const auto& r : rows)
        out += line(r.differs ? "*" : " ", std::to_string(r.element), r.address, r.caption, valueText(r.first),
                    valueText(r.second));
    const int n = differingRows(rows);
    out += std::to_string(n) + (n == 1 ? " element differs" : " elements differ") + "\n";
    return out;
}

std::string compareCsv(const std::vector<CompareRow>& rows, const std::string& firstName, const std::string& secondName)
{
    std::string out = "element,address,caption," + csvField(firstName) + "," + csvField(secondName) + ",differs\n";
    for (const auto& r : rows)
        out += std::to_string(r.element) + "," + csvField(r.address) + "," + csvField(r.caption) + "," +
               valueText(r.first) + "," + valueText(r.second) + "," + (r.differs ? "1" : "0") + "\n";
    return out;
}

std::string compareJsonLines(const std::vector<CompareRow>& rows, const std::string& firstName,
                             const std::string& secondName)
{
    // null keeps a missing value apart from a 0. With the names "file" and "board", a row can end
    // in "file":5,"board":null,"differs":true.
    auto number = [](const std::optional<std::int32_t>& v) { return v ? std::to_string(*v) : std::string("null"); };
    std::string out;
    for (const auto& r : rows)
        out += "{\"element\":" + std::to_string(r.element) + ",\"address\":" + jsonString(r.address) +
               ",\"caption\":" + jsonString(r.caption) + "," + jsonString(firstName) + ":" + number(r.first) + "," +
               jsonString(secondName) + ":" + number(r.second) + ",\"differs\":" + (r.differs ? "true" : "false") +
               "}\n";
    return out;
}

} // namespace kolven
