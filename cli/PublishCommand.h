#pragma once

#include "CliOptions.h"
#include "MqttClient.h"
#include "PublishTags.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kolven {
class Clock;
}

namespace kolven::cli {

class CliSession;

// What `publish` does, taken from its options and files.
struct PublishSetup {
    MqttSettings broker;
    std::string line;
    std::vector<PublishTag> tags;
    int qos = 1;
    bool retainStatus = false;
    std::string spoolFolder; // empty: samples wait in memory only
    std::size_t spoolMaxBytes = 0;
    // The time of day samples and status messages carry.
    std::function<std::chrono::system_clock::time_point()> wallClock = [] { return std::chrono::system_clock::now(); };
};

// The broker's address out of mqtt://HOST[:PORT] or mqtts://HOST[:PORT] into
// `settings`; false, with `error` set, when it is no such address.
bool parseBrokerAddress(const std::string& url, MqttSettings& settings, std::string& error);

// The setup `options` describe, with the tag and password files read; nothing,
// with `error` set, when an option or a file is wrong.
std::optional<PublishSetup> publishSetup(const CliOptions& options, std::string& error);

// The topic of `subtopic` ("sample", "status", "dropped") of `line`: kolven/LINE/SUBTOPIC.
std::string publishTopic(const std::string& line, const std::string& subtopic);

// `publish`: samples the tags every options.interval on `clock`, as `watch` does
// (faults do not end it), and hands each sample to `broker`, in order, keeping those
// the broker has not taken in the queue (the spool); the status message follows the
// board. Ends at a stop signal or after options.count samples. Done when the last
// sample read every tag; kBrokerRefused when the broker refused the login.
int runPublishWith(CliSession& session, const CliOptions& options, const PublishSetup& setup, MqttClient& broker,
                   Clock& clock);

// `publish` on libmosquitto.
int runPublish(CliSession& session, const CliOptions& options, Clock& clock);

} // namespace kolven::cli
