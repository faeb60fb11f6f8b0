/*
 * Checks the two runners of link jobs, one working at once on the calling thread and one on a
 * thread of its own, and the prompter that carries a box from the link's thread to the host's. A
 * job uses the link, while its completion is put into the host's queue and runs only when the host
 * empties that queue. The test queue plays the host: work may arrive from another thread, and the
 * test's own thread runs it through runPending.
 */
#include "tests/support/LinkRig.h"

#include "link/InlineLinkRunner.h"
#include "link/QueuedPrompter.h"
#include "link/ThreadLinkRunner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using kolven::Answer;
using kolven::Buttons;
using kolven::Icon;
using kolven::test::LinkRig;

// The host's queue of a test: completions wait here until the test runs them.
class TestQueue final : public kolven::CompletionQueue {
public:
    void deliver(std::function<void()> work) override
    {
        {
            std::lock_guard lock(m_mutex);
            m_work.push_back(std::move(work));
        }
        // Notified after the lock is released, so the woken thread can take the mutex straight
        // away.
        m_arrived.notify_all();
    }
    // Runs what has arrived; with `waitForOne`, first waits (bounded) until something has.
    int runPending(bool waitForOne = false)
    {
        std::deque<std::function<void()>> work;
        {
            std::unique_lock lock(m_mutex);
            // The condition covers work that arrived before the wait as well as spurious wake-ups.
            // After ten seconds the wait gives up and the call returns 0.
            if (waitForOne)
                m_arrived.wait_for(lock, std::chrono::seconds(10), [this] { return !m_work.empty(); });
            // The work is taken out under the lock and run without it. A completion that delivers
            // more work would otherwise block on the mutex its own thread holds; such work stays
            // for the next call.
            work.swap(m_work);
        }
        for (auto& w : work)
            w();
        return static_cast<int>(work.size());
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::deque<std::function<void()>> m_work;
};

TEST(InlineLinkRunner, RunsTheJobAtOnceAndItsCompletionOnlyFromTheHostsQueue)
{
    LinkRig bench;
    ASSERT_TRUE(bench.goOnline());
    bench.memory.setWord(98, 0x1234);
    TestQueue queue;
    kolven::InlineLinkRunner runner(bench.link, queue);
    std::string value;
    std::vector<std::string> order;
    runner.post([&](RSComm& link) { value = link.RSRead("W98"); }, [&] { order.push_back("read " + value); });
    // An empty job is allowed, and its completion still takes its turn behind the first.
    runner.post({}, [&] { order.push_back("second"); });
    EXPECT_EQ(value, "4660");
    // Word 98 is read as bytes 62 and 63 hex, low byte first: 34 and 12 make 0x1234, or 4660.
    EXPECT_EQ(bench.log(), ">FF <55 >01 <55 >00 <00 >62 <34 >00 <00 >63 <12");
    EXPECT_TRUE(order.empty());
    // The job has finished, but the runner counts as pending until the host has run the
    // completions.
    EXPECT_TRUE(runner.pending());
    EXPECT_EQ(queue.runPending(), 2);
    EXPECT_EQ(order, (std::vector<std::string>{"read 4660", "second"}));
    EXPECT_FALSE(runner.pending());
}

TEST(ThreadLinkRunner, RunsJobsInOrderOnItsOwnThreadAndCompletesOnTheHosts)
{
    LinkRig bench;
    ASSERT_TRUE(bench.goOnline());
    bench.memory.setWord(98, 0x1234);
    bench.memory.setByte(120, 7);
    TestQueue queue;
    std::vector<std::string> values;
    std::thread::id jobThread;
    std::vector<std::thread::id> completionThreads;
    {
        // The runner is destroyed at the end of this block, before the results written by its
        // thread are compared.
        kolven::ThreadLinkRunner runner(bench.link, queue);
        runner.post(
            [&](RSComm& link) {
                jobThread = std::this_thread::get_id();
                values.push_back(link.RSRead("W98"));
            },
            [&] { completionThreads.push_back(std::this_thread::get_id()); });
        runner.post([&](RSComm& link) { values.push_back(link.RSRead("B120")); },
                    [&] { completionThreads.push_back(std::this_thread::get_id()); });
        int done = 0;
        // The two completions may arrive together or one by one, so the loop counts them instead
        // of expecting a fixed number of passes.
        while (done < 2)
            done += queue.runPending(true);
        EXPECT_FALSE(runner.pending());
    }
    EXPECT_EQ(values, (std::vector<std::string>{"4660", "7"}));
    EXPECT_NE(jobThread, std::this_thread::get_id());
    EXPECT_EQ(completionThreads, (std::vector<std::thread::id>(2, std::this_thread::get_id())));
    // The second read continues without a handshake, and byte 120 is 78 hex.
    EXPECT_EQ(bench.log(), ">FF <55 >01 <55 >00 <00 >62 <34 >00 <00 >63 <12 >00 <00 >78 <07");
}

TEST(QueuedPrompter, ABoxAskedOnAnotherThreadIsShownOnTheHostsAndItsAnswerGoesBack)
{
    kolven::test::ScriptedPrompter host;
    TestQueue queue;
    const auto hostThread = std::this_thread::get_id();
    // The function tells the prompter whether the caller is already on the host's thread. If so,
    // the box is shown directly; queueing it would leave the host waiting for itself.
    kolven::QueuedPrompter prompter(host, queue, [hostThread] { return std::this_thread::get_id() == hostThread; });

    EXPECT_EQ(prompter.ask("Here", "at once", Buttons::Ok, Icon::None), Answer::Ok);
    EXPECT_EQ(host.prompts.size(), 1u);

    host.answerNext(Answer::Retry);
    Answer answer = Answer::Ok;
    std::thread link([&] { answer = prompter.ask("Link", "waits", Buttons::RetryCancel, Icon::Critical); });
    // The link's thread stays blocked in `ask` until the box is run here, so joining it before
    // this loop would never return.
    while (queue.runPending(true) == 0) {
    }
    link.join();
    EXPECT_EQ(answer, Answer::Retry);
    ASSERT_EQ(host.prompts.size(), 2u);
    EXPECT_EQ(host.prompts[1].title, "Link");
}

TEST(QueuedPrompter, ShuttingDownAnswersTheWaitingBoxCancel)
{
    kolven::test::ScriptedPrompter host;
    TestQueue queue;
    // No caller counts as the host here and nobody runs the queue, so only shutDown can release
    // the waiting thread.
    kolven::QueuedPrompter prompter(host, queue, [] { return false; });
    Answer answer = Answer::Retry;
    std::thread link([&] { answer = prompter.ask("Link", "waits", Buttons::RetryCancel, Icon::Critical); });
    // May come before or after the other thread reaches `ask`; Cancel is expected either way, so
    // the test needs no delay.
    prompter.shutDown();
    link.join();
    EXPECT_EQ(answer, Answer::Cancel);
    // A box asked after the shutdown returns at once, with No where there is no Cancel button.
    EXPECT_EQ(prompter.ask("Later", "never shown", Buttons::YesNo, Icon::None), Answer::No);
}

} // namespace
