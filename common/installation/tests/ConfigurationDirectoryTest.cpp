/*
 * Checks where the configuration lives. A table of executable directories, marker presence and
 * user data roots goes through ChooseConfigurationDirectory, which is expected to clean the path
 * (a trailing slash dropped, "bin/.." folded away) and to ignore the user when there is no marker.
 * With the marker it should give the data root plus "/orvia", or an empty directory when that root
 * is empty or relative. The test binary itself, which carries no marker, must get its own
 * directory from RunningConfigurationPlace. InstallationProgramDirectory must follow
 * ORVIA_PROGRAM_DIR only while that variable is set.
 */
#include "ConfigurationDirectory.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace orvia {
namespace {

// One row of the table: perUser is expected true whenever the marker is present, even when no
// directory can be given, so the caller can tell a packaged program without a data root from a
// build layout.
struct PlaceCase {
    const char *executableDir;
    bool marker;
    const char *userDataRoot;
    const char *expectedDirectory;
    bool expectedPerUser;
};

TEST(ConfigurationDirectoryTest, ChoosesTheExecutablesDirectoryOrTheUsersInstallation) {
    const PlaceCase cases[] = {
        // Laid out by the build, or copied anywhere: the program's own directory, whatever the user.
        {"/work/main/build/orvia", false, "/home/ana/.local/share", "/work/main/build/orvia", false},
        {"/opt/clinica/orvia/", false, "", "/opt/clinica/orvia", false},
        {"/srv/orvia/bin/../orvia", false, "/home/ana/.local/share", "/srv/orvia/orvia", false},
        // Packaged: the user's data root, never beside the program.
        {"/usr/lib/orvia", true, "/home/ana/.local/share", "/home/ana/.local/share/orvia", true},
        {"/usr/lib/x86_64-linux-gnu/orvia", true, "/mnt/dados/ana/", "/mnt/dados/ana/orvia", true},
        {"/usr/lib/orvia", true, "/home/jo\xc3\xa3o/.local/share", "/home/jo\xc3\xa3o/.local/share/orvia", true},
        // Packaged with no usable data root: none, so the program can say so.
        {"/usr/lib/orvia", true, "", "", true},
        {"/usr/lib/orvia", true, "relativo/share", "", true},
    };
    for (const PlaceCase &c : cases) {
        // Names the row in any failure message, since all rows run inside one test.
        SCOPED_TRACE(std::string(c.executableDir) + " marker=" + (c.marker ? "yes" : "no") + " root=" + c.userDataRoot);
        const ConfigurationPlace place = ChooseConfigurationDirectory(QString::fromUtf8(c.executableDir), c.marker,
                                                                      QString::fromUtf8(c.userDataRoot));
        EXPECT_EQ(place.directory.toStdString(), c.expectedDirectory);
        EXPECT_EQ(place.perUser, c.expectedPerUser);
    }
}

TEST(ConfigurationDirectoryTest, ARunningProgramWithoutTheMarkerUsesItsOwnDirectory) {
    const ConfigurationPlace place = RunningConfigurationPlace();
    EXPECT_FALSE(place.perUser);
    EXPECT_EQ(place.directory, QCoreApplication::applicationDirPath());
}

TEST(ConfigurationDirectoryTest, ModulesFollowOrviaProgramDirWhenSet) {
    // The variable is set for the whole process; it is removed afterwards so the next expectation,
    // and later tests, see the application's own directory again.
    qputenv("ORVIA_PROGRAM_DIR", "/home/ana/.local/share/orvia");
    EXPECT_EQ(InstallationProgramDirectory(), QStringLiteral("/home/ana/.local/share/orvia"));
    qunsetenv("ORVIA_PROGRAM_DIR");
    EXPECT_EQ(InstallationProgramDirectory(), QCoreApplication::applicationDirPath());
}

}  // namespace
}  // namespace orvia
