// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace sleevium::test {

// Ends a helper process the harness started: politely first, then for sure.
inline void stopChild(std::unique_ptr<QProcess>& process, int waitMs = 10000)
{
    if (!process)
        return;
    if (process->state() != QProcess::NotRunning) {
        process->terminate();
        if (!process->waitForFinished(waitMs)) {
            process->kill();
            process->waitForFinished(waitMs);
        }
    }
    process.reset();
}

// The program under test ended by itself, normally and with status 0 (also when it has
// ended already).
inline void expectCleanExit(QProcess& process, int waitMs)
{
    ASSERT_TRUE(process.state() == QProcess::NotRunning || process.waitForFinished(waitMs))
        << "the program did not end: " << process.readAll().toStdString();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAll().toStdString();
}

// What a short-lived tool said.
struct ToolResult {
    bool ok = false;   // started, finished in time and exited 0
    QString output;    // standard output, trimmed
    QByteArray bytes;  // standard output as it came
    QByteArray errors; // standard error
};

// Runs a tool to its end; one that takes longer than timeoutMs is killed and fails.
inline ToolResult runTool(const QString& program, const QStringList& arguments, int timeoutMs,
                          const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess tool;
    tool.setProcessEnvironment(env);
    tool.start(program, arguments);
    ToolResult result;
    if (!tool.waitForStarted(timeoutMs))
        return result;
    if (!tool.waitForFinished(timeoutMs)) {
        tool.kill();
        tool.waitForFinished(timeoutMs);
        return result;
    }
    result.ok = tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    result.bytes = tool.readAllStandardOutput();
    result.output = QString::fromUtf8(result.bytes).trimmed();
    result.errors = tool.readAllStandardError();
    return result;
}

} // namespace sleevium::test
