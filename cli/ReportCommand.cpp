#include "CliSession.h"
#include "Commands.h"
#include "ExitStatus.h"

#include "base/ProgramFolder.h"
#include "base/SafeFileWrite.h"
#include "report/cli/ReportModule.h"
#include "shell/core/AppState.h"
#include "shell/core/FileError.h"

#include <dlfcn.h>

#include <cstdint>
#include <ostream>
#include <vector>

namespace kolven::cli {

namespace {

// The report is drawn by a module with Qt in it, loaded from beside the executable
// only for this command, so that kolvenctl itself needs no Qt. It stays loaded to
// the end of the process: Qt's libraries are not made to be unloaded.
class ReportModule {
public:
    ReportModule()
    {
        const std::string folder = executableFolder();
        m_path = (folder.empty() ? std::string(".") : folder) + "/" + KOLVEN_REPORT_MODULE_FILE;
        m_handle = ::dlopen(m_path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!m_handle) {
            const char* why = ::dlerror();
            m_error = why ? why : "cannot be loaded";
            return;
        }
        m_render = reinterpret_cast<KolvenRenderReportPdf>(::dlsym(m_handle, KOLVEN_REPORT_MODULE_ENTRY));
        if (!m_render)
            m_error = std::string(KOLVEN_REPORT_MODULE_ENTRY) + " is missing";
    }
    ReportModule(const ReportModule&) = delete;
    ReportModule& operator=(const ReportModule&) = delete;

    KolvenRenderReportPdf render() const { return m_render; }
    const std::string& error() const { return m_error; }

private:
    std::string m_path;
    void* m_handle = nullptr;
    KolvenRenderReportPdf m_render = nullptr;
    std::string m_error;
};

void appendBytes(void* context, const char* data, std::size_t size)
{
    auto& bytes = *static_cast<std::vector<std::uint8_t>*>(context);
    bytes.insert(bytes.end(), data, data + size);
}

} // namespace

int runReport(CliSession& session, const CliOptions& options)
{
    if (int status = openFile(session, options.args[0]); status != kDone)
        return status;
    const bool setup = options.sections != "shift";
    const bool shift = options.sections != "setup";

    ReportModule module;
    if (!module.render()) {
        session.err() << "kolvenctl: the report command needs its module, built with the KOLVEN window: "
                      << module.error() << std::endl;
        return kUsageError;
    }
    std::vector<std::uint8_t> pdf;
    char error[256] = {};
    const std::string date = CliSession::nowText();
    KolvenReportRequest request{gFileNameCaption.c_str(),
                                date.c_str(),
                                gDataSet.Values.data(),
                                gDataSet.Values.size(),
                                setup ? 1 : 0,
                                shift ? 1 : 0,
                                appendBytes,
                                &pdf,
                                error,
                                sizeof error};
    int pages = 0;
    if (module.render()(&request, &pages) != 0) {
        session.err() << "kolvenctl: " << error << std::endl;
        return kUsageError;
    }
    if (auto failure = writeFileSafely(options.args[1], pdf)) {
        session.tell("KOLVEN", describeFileError(*failure));
        return kUsageError;
    }
    return kDone;
}

} // namespace kolven::cli
