#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include <QApplication>

#include "platform/settings_file.h"

// "--write-settings PATH": one settings write, result on stdout. The read-only
// tests re-run this binary that way as an unprivileged user, since root writes
// anywhere.
static int writeSettingsAndReport(const char* path) {
    const auto error = slidora::writeSettingsFile(QString::fromLocal8Bit(path), {1, 1, 1, 0});
    std::fputs(error ? ("ERROR " + error->toStdString()).c_str() : "OK", stdout);
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--write-settings") == 0) return writeSettingsAndReport(argv[2]);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
