#pragma once

#include "tests/support/BoardProcess.h"
#include "tests/support/MosquittoProcess.h"
#include "tests/support/TempFolder.h"

#include <cstddef>
#include <string>
#include <sys/types.h>
#include <vector>

namespace kolven::bench {

// A second line beside the soaked window: kolven-board at the line's timing,
// `kolvenctl publish` on it into a mosquitto of its own on 127.0.0.1, and
// mosquitto_sub (QoS 1, a persistent session) writing what arrives to a file.
// The soak stops and starts the broker; at the end the samples that arrived are
// compared with those kolvenctl took.
class SoakPublish {
public:
    // `samples`: kolvenctl publish --count, one a second.
    SoakPublish(const std::string& kolvenctl, long long samples, unsigned seed);
    ~SoakPublish();
    SoakPublish(const SoakPublish&) = delete;
    SoakPublish& operator=(const SoakPublish&) = delete;

    // Starts the board, the broker, the subscriber and then kolvenctl; false with `why`.
    bool start(std::string& why);
    void stopBroker();
    bool startBroker();
    bool brokerRunning() const { return m_broker.running(); }
    int brokerStops() const { return m_brokerStops; }

    // kolvenctl's resident memory (KiB) and CPU seconds; -1 once it has ended.
    long publisherKiB() const;
    double publisherCpuSeconds() const;
    double boardCpuSeconds() const { return m_board.cpuMilliseconds() / 1000.0; }
    // Samples at the subscriber so far (duplicates counted).
    std::size_t samplesReceived() const;

    struct Result {
        long long taken = 0;                // samples kolvenctl took (its --count)
        std::size_t received = 0;           // sample messages at the subscriber
        std::size_t distinct = 0;           // ... with distinct times
        std::size_t duplicates = 0;         // a time seen before, identical payload
        std::size_t differing = 0;          // a time seen before, another payload
        std::size_t outOfOrder = 0;         // a new time older than one already received
        std::size_t notGood = 0;            // quality other than "good"
        std::size_t statuses = 0;           // status messages
        std::size_t sentByPublisher = 0;    // PUBLISH of a sample the broker received from kolvenctl
        std::size_t sentToSubscriber = 0;   // PUBLISH of a sample the broker sent the subscriber
        std::size_t resentToSubscriber = 0; // ... of them with the DUP flag (sent again after a restart)
        std::vector<std::string> duplicateTimes;
        int exitStatus = -1; // kolvenctl's, -1 when it had to be stopped
        std::string publisherErrors;
    };
    // Waits up to `seconds` for kolvenctl to take its samples and end (SIGTERM
    // after that), lets the subscriber take what is under way, stops it and reads
    // what arrived.
    Result finish(int seconds);

private:
    std::string m_kolvenctl;
    long long m_samples;
    test::TempFolder m_folder;
    test::BoardProcess m_board;
    test::MosquittoProcess m_broker;
    pid_t m_publisher = -1;
    pid_t m_subscriber = -1;
    int m_brokerStops = 0;
};

} // namespace kolven::bench
