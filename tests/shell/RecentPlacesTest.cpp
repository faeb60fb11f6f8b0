/*
 * Checks that remembered folders and recent files survive from one RecentPlaces object to the next
 * through a settings file, and where that file lies for a user. A call to load names the file and
 * replaces what was held; later changes reach the file with no separate save call, so a second
 * object can load them while the first still exists.
 */
#include "shell/core/RecentPlaces.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TextFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>

using kolven::FileKind;
using kolven::RecentPlaces;

namespace {

TEST(RecentPlaces, WhatIsRememberedIsThereAfterTheNextLoad)
{
    kolven::test::TempFolder folder;
    const std::string file = folder.file("config/KOLVEN/KOLVEN.cfg");
    RecentPlaces places;
    places.load(file);
    places.rememberFolderOf(FileKind::Export, folder.file("out/shift.txt"));
    places.rememberFolderOf(FileKind::ReportPdf, folder.file("pdf/report.pdf"));
    // a.sdt comes twice, so its second use moves it up instead of adding an entry. Six calls name
    // five files, and b.sdt, now the oldest, drops out.
    for (const char* name : {"a.sdt", "b.sdt", "a.sdt", "c.sdt", "d.sdt", "e.sdt"})
        places.addRecentFile(folder.file(std::string("jobs/") + name));

    RecentPlaces next;
    next.load(file);
    EXPECT_EQ(next.folder(FileKind::Export), folder.file("out"));
    EXPECT_EQ(next.folder(FileKind::ReportPdf), folder.file("pdf"));
    // No call set this folder directly: adding a recent file also remembers its folder for setup
    // files.
    EXPECT_EQ(next.folder(FileKind::SetupFile), folder.file("jobs"));
    EXPECT_EQ(next.folder(FileKind::ProgramFile), "");
    // Newest first, each once, four at most.
    EXPECT_EQ(next.recentFiles(), (std::vector<std::string>{folder.file("jobs/e.sdt"), folder.file("jobs/d.sdt"),
                                                            folder.file("jobs/c.sdt"), folder.file("jobs/a.sdt")}));
}

TEST(RecentPlaces, AFileOfOtherLinesOrNoneLeavesNothingRemembered)
{
    kolven::test::TempFolder folder;
    kolven::test::writeFile(folder.file("KOLVEN.cfg"), "garbage\r\nfolder.export=\r\nunknown=/x\r\nrecent=/a.sdt\r\n");
    RecentPlaces places;
    places.load(folder.file("KOLVEN.cfg"));
    EXPECT_EQ(places.folder(FileKind::Export), "");
    EXPECT_EQ(places.recentFiles(), std::vector<std::string>{"/a.sdt"});
    // Loading a missing file must also drop /a.sdt from the load before.
    places.load(folder.file("missing.cfg"));
    EXPECT_TRUE(places.recentFiles().empty());
    // Without a file nothing is written anywhere.
    places.load(std::string());
    places.addRecentFile(folder.file("b.sdt"));
    EXPECT_EQ(places.recentFiles().size(), 1u);
}

TEST(RecentPlaces, UserSettingsFileIsInTheUsersConfigFolder)
{
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    // Copied because setenv may invalidate the text getenv returned.
    const std::string before = saved ? saved : "";
    setenv("XDG_CONFIG_HOME", "/home/op/.cfg", 1);
    EXPECT_EQ(kolven::userSettingsFile(), "/home/op/.cfg/KOLVEN/KOLVEN.cfg");
    if (saved)
        setenv("XDG_CONFIG_HOME", before.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

} // namespace
