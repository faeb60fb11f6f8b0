#pragma once

#include <cstddef>
#include <deque>
#include <string>

namespace kolven::cli {

// One message waiting for the broker: the last part of its topic ("sample",
// "dropped") and its payload.
struct QueuedMessage {
    std::string subtopic;
    std::string payload;
    bool onDisk = false;  // written to the spool (or waiting in its next batch)
    bool written = false; // its batch is on the disk
    int messageId = -1;   // handed to the broker under this id; -1: not yet
    bool acknowledged = false;
};

// The messages of `publish` that the broker has not yet acknowledged, oldest
// first. With a spool folder, those that meet a broker out of reach are written
// to `samples.jsonl` there, in batches each synced to the disk, and an earlier
// run's unacknowledged messages are taken up again; `acked` counts the lines at
// the file's head the broker has taken. Kept within `maxBytes`: beyond it the
// oldest are dropped and a "dropped" message with their count takes their place.
class PublishQueue {
public:
    PublishQueue(std::string folder, std::size_t maxBytes);

    // Takes up what an earlier run left in the folder. False, with `error` set,
    // when the folder cannot be used.
    bool load(std::string& error);

    // Adds a message at the end; to the spool when `spooling` or the spool still
    // holds messages (so that the order holds). `time` is the moment's ISO text.
    void push(const std::string& subtopic, const std::string& payload, bool spooling, const std::string& time);
    // Moves every message not yet in the spool into it (the broker went away, or the run ends).
    void spoolAll();
    // Writes the batch and the count of acknowledged lines when due (`force`: now).
    void sync(bool force);

    // The oldest message not yet handed over, or nullptr; at most `window` may be under way.
    QueuedMessage* nextToSend(std::size_t window);
    // The broker acknowledged the message with this id.
    void acknowledge(int messageId);
    // The connection is gone: messages under way are sent again later.
    void forgetUnderWay();

    std::size_t size() const { return m_messages.size(); }
    // The messages not yet taken by the broker that are not on the disk either.
    std::size_t unsaved() const;
    long long droppedTotal() const { return m_droppedTotal; }
    // The spool's error, once: empty when none, and empty for the errors that follow
    // it until the spool has been written again.
    std::string takeError();

private:
    void appendToBatch(QueuedMessage& message);
    void dropOldest(const std::string& time);
    void rewriteSpool();
    void failed(const std::string& why);
    void wrote();
    std::string samplesPath() const { return m_folder + "/samples.jsonl"; }
    std::string ackedPath() const { return m_folder + "/acked"; }

    std::string m_folder;
    std::size_t m_maxBytes;
    std::deque<QueuedMessage> m_messages;
    std::size_t m_bytes = 0;
    std::string m_batch;
    std::size_t m_batchCount = 0;
    std::size_t m_diskLines = 0;  // lines in samples.jsonl, the batch included
    std::size_t m_ackedLines = 0; // of them, taken by the broker
    bool m_ackedChanged = false;
    long long m_droppedTotal = 0;
    std::string m_error;
    bool m_failing = false; // the last write of the spool failed and was reported
};

} // namespace kolven::cli
