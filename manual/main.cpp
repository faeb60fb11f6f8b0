// kolven-manuals OUT HELP VERSION DATE: writes the manual pages kolvenctl.1,
// kolven-board.1 and kolven.1 and kolvenctl's bash completion into the folder
// OUT, and kolvenctl's help page into the folder HELP. Run by the build.
#include "BashCompletion.h"
#include "HtmlPage.h"
#include "Pages.h"
#include "RoffPage.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

bool write(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (!file) {
        std::fprintf(stderr, "kolven-manuals: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace kolven::manual;
    if (argc != 5) {
        std::fputs("Usage: kolven-manuals OUT HELP VERSION DATE\n", stderr);
        return 2;
    }
    const std::string out = argv[1];
    const std::string help = argv[2];
    const std::string version = argv[3];
    const std::string date = argv[4];

    const ManualPage kolvenctl = kolvenctlPage(version, date);
    const bool written = write(out + "/kolvenctl.1", roffPage(kolvenctl)) &&
                         write(out + "/kolven-board.1", roffPage(boardPage(version, date))) &&
                         write(out + "/kolven.1", roffPage(kolvenPage(version, date))) &&
                         write(out + "/kolvenctl.bash-completion", bashCompletion()) &&
                         write(help + "/kolvenctl.html", htmlPage(kolvenctl));
    return written ? 0 : 1;
}
