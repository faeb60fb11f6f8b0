#include "cli/PublishQueue.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace kolven::test {
namespace {

using kolven::cli::PublishQueue;

// A run killed while writing its first batch leaves the spool holding nothing but
// the start of a line. The next run's samples must not be joined onto it.
TEST(PublishSpool, ALineCutShortAloneDoesNotSpoilTheNextRunsSamples)
{
    TempFolder folder;
    folder.write("samples.jsonl", "sample {\"time\":\"2027-01-03T21:04:05.250+01:00\",\"val");
    {
        PublishQueue queue(folder.path(), 1 << 20);
        std::string error;
        ASSERT_TRUE(queue.load(error)) << error;
        EXPECT_EQ(queue.size(), 0u);
        queue.push("sample", "{\"n\":1}", true, "2027-01-03T21:04:06.250+01:00");
        queue.sync(true);
    }
    PublishQueue next(folder.path(), 1 << 20);
    std::string error;
    ASSERT_TRUE(next.load(error)) << error;
    ASSERT_EQ(next.size(), 1u);
    const auto* message = next.nextToSend(1);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->subtopic, "sample");
    EXPECT_EQ(message->payload, "{\"n\":1}");
}

// A spool whose "dropped" notice is damaged (no count, or too short to hold one),
// met by the queue's bound at the next sample: the run goes on, and once the broker
// has taken every message, the next run finds none to send again.
TEST(PublishSpool, ADamagedDroppedNoticeAtTheBoundLeavesNothingToSendTwice)
{
    for (const char* notice : {"dropped {\"time\":\"x\"}\n", "dropped {}\n"}) {
        SCOPED_TRACE(notice);
        TempFolder folder;
        folder.write("samples.jsonl", notice);
        {
            PublishQueue queue(folder.path(), 85);
            std::string error;
            ASSERT_TRUE(queue.load(error)) << error;
            queue.push("sample", "{\"time\":\"2027-01-03T21:04:06.250+01:00\",\"values\":{},\"quality\":\"good\"}",
                       true, "2027-01-03T21:04:06.250+01:00");
            queue.sync(true);
            int id = 0;
            while (auto* m = queue.nextToSend(32))
                m->messageId = id++;
            while (id > 0)
                queue.acknowledge(--id);
            queue.sync(true);
            EXPECT_EQ(queue.size(), 0u);
        }
        PublishQueue next(folder.path(), 85);
        std::string error;
        ASSERT_TRUE(next.load(error)) << error;
        EXPECT_EQ(next.size(), 0u) << "acknowledged messages are sent again";
    }
}

} // namespace
} // namespace kolven::test
