/*
 * Compares set-up data and prints the change journal. runDiff() loads one file, takes the other
 * side from a second file or from the board, and sends both through the same comparison; only the
 * board case opens the link. runLog() works on the journal files alone: it reads them, filters the
 * entries and prints them in one of three formats. Results go to `out` and complaints to the
 * session's error stream, so redirected output holds nothing but results.
 */
#include "CliSession.h"
#include "Commands.h"
#include "ExitStatus.h"

#include "shell/core/ChangeJournal.h"
#include "shell/core/DataSetAddresses.h"
#include "shell/core/DataSetCompare.h"
#include "shell/core/DataTransfer.h"
#include "shell/core/FileError.h"
#include "shell/core/JournalLog.h"
#include "shell/core/ProcessDataSet.h"
#include "shell/core/SetupFile.h"
#include "shell/core/SetupFileCommands.h"

#include <algorithm>
#include <ostream>

namespace kolven::cli {

namespace {

// Reads a set-up file for comparing; on failure says why and returns nothing.
std::optional<DataSetRecord> readForCompare(CliSession& session, const std::string& path)
{
    DataSetRecord record;
    if (auto error = readSetupFile(path, record)) {
        session.tell("KOLVEN", describeFileError(*error));
        return std::nullopt;
    }
    // A file that reads well can still hold an address that unsoundAddress() objects to. It is
    // turned away here, before runDiff() could read the board at that address.
    if (auto bad = unsoundAddress(record)) {
        session.err() << "kolvenctl: " << path << ": " << *bad << std::endl;
        return std::nullopt;
    }
    return record;
}

std::string formatRows(const std::vector<CompareRow>& rows, const std::string& format, const std::string& first,
                       const std::string& second)
{
    // Anything but csv or jsonl gives text, an empty format included.
    if (format == "csv")
        return compareCsv(rows, first, second);
    if (format == "jsonl")
        return compareJsonLines(rows, first, second);
    return compareText(rows, first, second);
}

std::string oldToNew(const JournalEntry& e)
{
    // An entry without an old value shows as "? -> 12".
    return (e.oldValue ? *e.oldValue : std::string("?")) + " -> " + e.newValue;
}

} // namespace

int runDiff(CliSession& session, const CliOptions& options, std::ostream& out)
{
    // Precondition: options.args holds at least one path.
    auto first = readForCompare(session, options.args[0]);
    if (!first)
        return kUsageError;
    DataSetRecord second;
    std::string firstName = fileTitleOf(options.args[0]);
    std::string secondName;
    if (options.args.size() == 2) {
        auto other = readForCompare(session, options.args[1]);
        if (!other)
            return kUsageError;
        second = *other;
        secondName = fileTitleOf(options.args[1]);
        // Equal titles would leave the reader unable to tell the two sides apart, so both names
        // fall back to the paths as given.
        if (secondName == firstName) {
            firstName = options.args[0];
            secondName = options.args[1];
        }
    } else {
        // The board's values at the file's addresses.
        second = *first;
        if (!session.open())
            return kCommFault;
        // `second` starts as a copy of the file's record, which gives the upload its addresses.
        // The upload replaces the values there, while `first` keeps the file's side.
        ProcessDataSet upload(session.link(), session.prompter(), second);
        upload.start(kUploadAll, kMaxDataIndex);
        // The first element that could not be read is named, with why, as an upload names it.
        bool failed = false;
        for (bool more = true; more;) {
            // Taken before each step, so that noteAccess() can tell a fault that was already there
            // from one this step caused.
            const bool faultBefore = session.link().CommError;
            more = upload.step();
            if (!failed)
                failed = session.noteAccess("element " + std::to_string(upload.done()) + " of " +
                                                std::to_string(upload.total()),
                                            AccessKind::Read, faultBefore);
        }
        session.close();
        // An incomplete upload is not compared: elements that were not read could still hold the
        // values copied from the file and would pass as equal.
        if (upload.result() != ProcessDataSet::Result::Completed || session.link().CommError) {
            session.err() << "kolvenctl: the board's values could not all be read; nothing compared" << std::endl;
            return kCommFault;
        }
        firstName = "file";
        secondName = "board";
    }
    const auto rows = compareDataSets(*first, second);
    out << formatRows(rows, options.format, firstName, secondName);
    // Differences return kCommFault for its number, 1, although no communication failed.
    return differingRows(rows) == 0 ? kDone : kCommFault;
}

int runLog(CliSession& session, const CliOptions& options, std::ostream& out)
{
    std::optional<std::int64_t> since;
    if (!options.since.empty()) {
        since = journalSeconds(options.since);
        if (!since) {
            session.err() << "kolvenctl: --since takes a time such as 2027-01-03 or 2027-01-03T14:30" << std::endl;
            return kUsageError;
        }
    }
    // Made for its two file paths only; nothing is written to the journal here.
    ChangeJournal journal(journalFolder(), "kolvenctl", nullptr);
    const JournalRead read = readJournalFiles({journal.olderPath(), journal.path()});
    // These point into read.entries, so `read` must stay alive and unchanged until the printing is
    // done.
    std::vector<const JournalEntry*> shown;
    for (const auto& e : read.entries) {
        if (!options.kind.empty() && e.kind != options.kind)
            continue;
        if (since) {
            // With --since, an entry whose own time cannot be read is left out, and one exactly at
            // the given time is kept.
            const auto at = journalSeconds(e.time);
            if (!at || *at < *since)
                continue;
        }
        shown.push_back(&e);
    }
    if (options.format == "jsonl") {
        for (const auto* e : shown)
            out << journalLine(*e) << '\n';
    } else if (options.format == "csv") {
        out << journalCsvHeader();
        for (const auto* e : shown)
            out << journalCsvLine(*e);
    } else {
        for (const auto* e : shown) {
            std::string what = e->address.empty() ? e->caption : e->address + " " + e->caption;
            out << e->time << "  " << e->kind << "  " << what << "  " << oldToNew(*e) << "  " << e->result << "  "
                << e->user << "@" << e->host << " (" << e->program << ")\n";
        }
    }
    out.flush();
    // Skipped lines are reported after the results and do not change the status, which stays
    // kDone.
    if (read.damaged > 0)
        session.err() << "kolvenctl: " << read.damaged << (read.damaged == 1 ? " damaged line" : " damaged lines")
                      << " of the journal skipped" << std::endl;
    return kDone;
}

} // namespace kolven::cli
