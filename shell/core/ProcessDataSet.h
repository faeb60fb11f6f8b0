#pragma once

#include "link/RSComm.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct DataSetRecord;
namespace kolven {
class Prompter;
}

namespace kolven {

// The element loop of a data-set transfer as a step object: each step moves one
// element (one controller access), so the event loop, the Cancel button and the
// status poll get their turn between two elements.
class ProcessDataSet {
public:
    enum class Result {
        Idle,      // not started
        Running,   // more steps due
        Completed, // every element moved
        Cancelled, // stopped by cancel(); no message shown
        Failed,    // a communication fault, or an element the board refused, stopped it;
                   // "Error Processing Request" was shown
    };

    // Transfers between `link` and `dataSet`; the error message goes through `prompter`.
    ProcessDataSet(RSComm& link, Prompter& prompter, DataSetRecord& dataSet);

    // Prepares a transfer of `kind` over elements 0..maxDataIndex (see transferElements).
    // An unknown kind finishes at once as Completed with nothing to do.
    void start(int kind, int maxDataIndex);

    // Moves the next element; returns true while more steps are due. A step that
    // finds the link busy does nothing and returns true. The step that ends the
    // transfer shows "Error Processing Request" when a communication fault is present,
    // or when the board refused the element (a read whose address came back as
    // another byte: the element keeps its value; a write refused in both attempts);
    // the transfer stops at that element. An element whose read met a communication
    // fault keeps its value too. Elements whose address is empty are
    // passed over without a controller access.
    bool step();

    // With verify set before start(), a download reads every element it wrote back
    // once all are written (one read a step) and keeps those whose value differs;
    // a shift count read back higher than sent is the machine counting on, and the shift
    // counts a shift end moved during the read-back are where the machine put them: no difference.
    void setVerify(bool verify) { m_verify = verify; }
    struct Difference {
        int element;
        std::string address;
        std::int32_t sent;
        std::optional<std::string> read; // empty when the read-back gave no value
    };
    const std::vector<Difference>& differences() const { return m_differences; }
    // True while the written elements are being read back.
    bool verifying() const { return m_verifying; }
    int verified() const { return static_cast<int>(m_verifyNext); }
    int verifyTotal() const { return static_cast<int>(m_written.size()); }

    // Asks the transfer to stop before the next element; the elements done stay done.
    void cancel() { m_cancelRequested = true; }

    int kind() const { return m_kind; }
    // Elements handled so far and in all.
    int done() const { return static_cast<int>(m_next); }
    int total() const { return static_cast<int>(m_elements.size()); }
    Result result() const { return m_result; }
    // Bytes the board may have stored unasked during the transfer (RSComm::TakeStrayBytes)
    // that it could not put right; known once it has finished. A stray byte in an
    // element the transfer writes is put right: an element already written is written
    // again with its value, a later one overwrites it.
    const std::vector<RSComm::StrayByte>& strayBytes() const { return m_unrepaired; }
    bool finished() const { return m_result != Result::Idle && m_result != Result::Running; }

private:
    bool transferElement(int index); // false when the board refused it
    bool verifyStep();
    void finish(Result result);
    void journal(Result result);
    // Takes the link's stray bytes and puts right those in the elements written.
    void repairStrays();
    // The position in m_elements of the element written that holds `address`, if any.
    std::optional<std::size_t> elementHolding(std::uint16_t address) const;

    RSComm& m_link;
    Prompter& m_prompter;
    DataSetRecord& m_dataSet;
    int m_kind = -1;
    std::vector<int> m_elements;
    std::size_t m_next = 0;
    bool m_cancelRequested = false;
    Result m_result = Result::Idle;
    bool m_verify = false;
    bool m_verifying = false;
    std::vector<int> m_written;
    std::size_t m_verifyNext = 0;
    std::vector<Difference> m_differences;
    std::vector<std::optional<std::int64_t>> m_readBack; // by element, while verifying
    std::vector<RSComm::StrayByte> m_pending;            // in elements still to be written
    std::vector<RSComm::StrayByte> m_unrepaired;         // in nothing the transfer writes
};

} // namespace kolven
