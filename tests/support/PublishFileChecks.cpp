/*
 * Checks the readers of the publish service's two text files against arbitrary bytes. The first
 * byte picks the reader and the rest is the file's text. A refusal passes when it comes with a
 * reason. What is accepted must keep the rules tested here and, for tags and the broker address,
 * read the same once written out and parsed again. The first rule that does not hold puts its
 * reason into `why` and ends the check with false.
 */
#include "FuzzChecks.h"

#include "cli/CliOptions.h"
#include "cli/PublishCommand.h"
#include "cli/PublishTags.h"
#include "link/Address.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string_view>

namespace kolven::test {

namespace {

using kolven::cli::PublishTag;

bool fail(std::string& why, const std::string& reason)
{
    why = reason;
    return false;
}

// Scales are compared exactly, with no tolerance, because the text written back is meant to give
// the same double.
bool sameTags(const std::vector<PublishTag>& a, const std::vector<PublishTag>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name || a[i].address != b[i].address || a[i].unit != b[i].unit ||
            a[i].scale != b[i].scale)
            return false;
    return true;
}

// The tags written as a tag file again, each scale in the shortest decimal that reads back exactly.
std::string tagFileOf(const std::vector<PublishTag>& tags)
{
    std::string text = "# written back\n";
    for (const auto& t : tags) {
        char scale[400];
        // Fixed notation can be long: the largest double has 309 digits before the point, and the
        // smallest ones need over 320 characters, so 400 leaves room.
        const auto [end, ec] = std::to_chars(scale, scale + sizeof scale, t.scale, std::chars_format::fixed);
        // An empty unit is written as "-", which keeps the scale in its column. The tab, the
        // blanks and the CR LF also make the parser take mixed separators and line ends.
        text += t.name + "\t" + t.address + " " + (t.unit.empty() ? "-" : t.unit) + " " +
                (ec == std::errc() ? std::string(scale, end) : std::string("?")) + "\r\n";
    }
    return text;
}

// A number as JSON writes it: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool jsonNumber(const std::string& text)
{
    std::size_t at = 0;
    auto digits = [&] {
        const std::size_t from = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at;
        return at > from;
    };
    if (at < text.size() && text[at] == '-')
        ++at;
    // A leading 0 stands alone: for "012" the position stays at 1, no point or exponent follows,
    // and the last comparison refuses the text.
    if (at < text.size() && text[at] == '0')
        ++at;
    else if (!digits())
        return false;
    // The comma steps over the point before digits are asked for, so "1." is refused and "1.5"
    // goes on to the exponent.
    if (at < text.size() && text[at] == '.' && (++at, !digits()))
        return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            ++at;
        if (!digits())
            return false;
    }
    return at == text.size();
}

// What an accepted tag must look like. The name has 1 to 64 characters and starts with a small
// letter. The unit is printable ASCII without blank, quote or backslash, so it can stand in a JSON
// string unescaped. A unit of "-" would be lost when written back, since that means no unit there.
// A scale of 0, infinity or NaN is not allowed.
bool soundTag(const PublishTag& t)
{
    if (t.name.empty() || t.name.size() > 64 || t.name[0] < 'a' || t.name[0] > 'z')
        return false;
    for (char c : t.name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    for (unsigned char c : t.unit)
        if (c <= ' ' || c >= 0x7f || c == '"' || c == '\\')
            return false;
    return t.unit != "-" && checkAddress(t.address) == AddressCheck::Valid && t.scale != 0 && std::isfinite(t.scale);
}

bool checkTagFile(std::string_view text, std::string& why)
{
    std::string error;
    const auto tags = kolven::cli::parsePublishTags(text, error);
    if (!tags) {
        // A refusal must point at a line or say that no tag is named; another text counts as a
        // failure, as the user could not find the place.
        if (error.rfind("line ", 0) != 0 && error != "the file names no tag")
            return fail(why, "a tag file refused with \"" + error + "\"");
        return true;
    }
    std::set<std::string> names;
    for (const auto& t : *tags) {
        if (!soundTag(t))
            return fail(why, "the tag \"" + t.name + "\" (" + t.address + ", \"" + t.unit + "\") was taken");
        // insert reports false for a name already in the set.
        if (!names.insert(t.name).second)
            return fail(why, "the tag " + t.name + " was taken twice");
        // What a sample carries for the tag is a JSON number, or null for one it cannot give.
        for (const char* raw : {"65535", "0", "-2147483648", "4294967295"}) {
            const std::string scaled = kolven::cli::scaledValue(t, raw);
            // With a scale of exactly 1 the raw text must come through unchanged, so "4294967295"
            // stays as it is. With another scale the result must pass jsonNumber or be null.
            if (t.scale == 1 ? scaled != raw : !jsonNumber(scaled) && scaled != "null")
                return fail(why, "the tag " + t.name + " publishes " + raw + " as \"" + scaled + "\"");
        }
        // For an empty text, a number beyond double's range and a text that is no number, the
        // result is not looked at; the call just has to return.
        for (const char* raw : {"", "1e999", "x"})
            (void)kolven::cli::scaledValue(t, raw);
    }
    std::string again;
    const auto reread = kolven::cli::parsePublishTags(tagFileOf(*tags), again);
    if (!reread)
        return fail(why, "the tags written back are refused: " + again);
    if (!sameTags(*tags, *reread))
        return fail(why, "the tags written back read otherwise");
    return true;
}

// A value of the service's configuration file as systemd's EnvironmentFile= takes it:
// blanks around it dropped and one pair of enclosing quotes taken off.
std::string configValue(std::string value)
{
    // A value of blanks alone has no first character to keep and becomes empty.
    const auto first = value.find_first_not_of(" \t");
    value.erase(0, first == std::string::npos ? value.size() : first);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
        value.pop_back();
    // Both ends must carry the same quote and be two characters, so a lone quote stays. One pair
    // is removed: ""a"" becomes "a" with its inner quotes.
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
        value = value.substr(1, value.size() - 2);
    return value;
}

// $NAME in the unit's ExecStart=: the value split at blanks into arguments.
std::vector<std::string> wordsOf(const std::string& value)
{
    std::vector<std::string> words;
    std::string current;
    for (char c : value) {
        // Blanks in a row give no empty argument, and quotes inside the value do not group words.
        if (c == ' ' || c == '\t' || c == '\n') {
            if (!current.empty())
                words.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty())
        words.push_back(current);
    return words;
}

std::string urlOf(const kolven::cli::MqttSettings& s)
{
    const bool literal = s.host.find(':') != std::string::npos;
    return std::string(s.tls ? "mqtts://" : "mqtt://") + (literal ? "[" + s.host + "]" : s.host) + ":" +
           std::to_string(s.port);
}

void writeFile(const std::string& path, const std::string& text)
{
    // The temporary stream is closed at the end of this statement, so the text is written out
    // before a reader opens the file.
    std::ofstream(path, std::ios::binary) << text;
}

// The service's /etc/kolven/publish/LINE.conf: its two variables put into the unit's
// command line, which kolvenctl parses and publish takes its setup from. Files the
// options name are taken from the scratch folder, whatever path they give.
bool checkConfigFile(std::string_view text, const std::string& scratchFolder, std::string& why)
{
    std::string kolvenctlOptions;
    std::string publishOptions;
    std::size_t at = 0;
    while (at < text.size()) {
        // find gives npos for a last line without a line end; the minimum turns that into the
        // text's size, and the step past it then ends the loop.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string line(text.substr(at, end - at));
        at = end + 1;
        if (line.empty() || line[0] == '#' || line[0] == ';')
            continue;
        const auto equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string name = configValue(line.substr(0, equals));
        // A variable given twice keeps its last value.
        if (name == "KOLVENCTL_OPTIONS")
            kolvenctlOptions = configValue(line.substr(equals + 1));
        else if (name == "PUBLISH_OPTIONS")
            publishOptions = configValue(line.substr(equals + 1));
    }
    std::vector<std::string> arguments = wordsOf(kolvenctlOptions);
    // These words stand between the two variables' words, so kolvenctl's own options come before
    // the command and publish's options after it.
    for (const char* word : {"publish", "--line", "line3", "--spool", "/var/lib/kolven-publish/line3/spool"})
        arguments.push_back(word);
    for (auto& word : wordsOf(publishOptions))
        arguments.push_back(word);

    std::string error;
    auto options = kolven::cli::parseArguments(arguments, error);
    if (!options)
        return error.empty() ? fail(why, "a service command line refused without a reason") : true;
    // The file's words can also ask for help, the version or another command; there is no publish
    // setup to check then.
    if (options->command != "publish" || options->help || options->version)
        return true;
    std::filesystem::create_directories(scratchFolder);
    const std::string tags = scratchFolder + "/line3.tags";
    const std::string password = scratchFolder + "/line3.password";
    writeFile(tags, "machine_cpm W112 cpm\nlifetime_cans D1304 cans 1000\n");
    writeFile(password, "s3cret\r\n");
    // An option left empty stays empty, so the setup still sees it as not given. The certificate
    // options get a file that exists but holds tags.
    for (std::string* file : {&options->tagsFile, &options->caFile, &options->certFile, &options->keyFile})
        if (!file->empty())
            *file = tags;
    if (!options->passwordFile.empty())
        options->passwordFile = password;

    const auto setup = kolven::cli::publishSetup(*options, error);
    if (!setup)
        return error.empty() ? fail(why, "a publish setup refused without a reason") : true;
    const auto& broker = setup->broker;
    if (broker.host.empty() || broker.port < 1 || broker.port > 65535)
        return fail(why, "the broker " + broker.host + " port " + std::to_string(broker.port) + " was taken");
    if (broker.tls != (options->broker.rfind("mqtts://", 0) == 0))
        return fail(why, "the broker " + options->broker + " was taken with TLS " + (broker.tls ? "on" : "off"));
    kolven::cli::MqttSettings again;
    if (!kolven::cli::parseBrokerAddress(urlOf(broker), again, error))
        return fail(why, "the broker address written back, " + urlOf(broker) + ", is refused");
    if (again.host != broker.host || again.port != broker.port || again.tls != broker.tls)
        return fail(why, "the broker address written back, " + urlOf(broker) + ", reads otherwise");
    // The file ends in CR LF; the password must come without it.
    if (!options->passwordFile.empty() && broker.password != "s3cret")
        return fail(why, "the password file was read as \"" + broker.password + "\"");
    if (setup->tags.empty() || setup->line != options->line || setup->broker.clientId.empty())
        return fail(why, "a publish setup without tags, line or client id");
    // The line name can come from the file's options instead of line3. Leaving out '/', '+' and
    // '#' keeps it to one MQTT topic level without wildcards.
    if (setup->line.size() > 64 || setup->line.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                                 "0123456789_-.") != std::string::npos)
        return fail(why, "the line name \"" + setup->line + "\" was taken, which is no topic level");
    if ((setup->qos != 0 && setup->qos != 1) || setup->spoolMaxBytes == 0)
        return fail(why, "qos " + std::to_string(setup->qos) + " or a spool bound of 0 was taken");
    return true;
}

} // namespace

bool checkPublishFileInput(std::span<const std::uint8_t> bytes, const std::string& scratchFolder, std::string& why)
{
    // Without a first byte there is nothing to choose a reader by.
    if (bytes.empty())
        return true;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()) + 1, bytes.size() - 1);
    // An even first byte takes the tag file, an odd one the configuration file.
    return bytes[0] % 2 == 0 ? checkTagFile(text, why) : checkConfigFile(text, scratchFolder, why);
}

} // namespace kolven::test
