// Runs the built orvia-cli and collects what it printed.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>

namespace orvia::testing {

struct CliResult {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

inline CliResult RunCli(const QStringList &arguments) {
    QProcess process;
    process.start(QStringLiteral(ORVIA_CLI), arguments);
    process.waitForFinished(60000);
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

}  // namespace orvia::testing
