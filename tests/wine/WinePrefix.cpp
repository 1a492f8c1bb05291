// SPDX-License-Identifier: GPL-3.0-or-later
#include "WinePrefix.h"

#include "ChildProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <utility>

namespace sleevium::test {

namespace {

const QString kUser = QStringLiteral("Zo\u00eb");
constexpr int kToolWaitMs = 300000;

// The prefix's programs see a home folder of their own: Wine makes desktop files and menus for
// the shortcuts an installer makes, and links the user's folders to the home folder's. The
// wineserver's socket folder goes into the temporary folder below it, and with it.
QProcessEnvironment baseEnvironment(QProcessEnvironment env, const QString& prefix,
                                    const QString& home)
{
    env.insert(QStringLiteral("WINEPREFIX"), prefix);
    env.insert(QStringLiteral("HOME"), home);
    // Set, not left out: Mesa, which Wine's OpenGL uses, falls back to the account's own home.
    const std::pair<const char*, const char*> folders[] = {{"TMPDIR", "/tmp"},
                                                           {"XDG_CACHE_HOME", "/.cache"},
                                                           {"XDG_CONFIG_HOME", "/.config"},
                                                           {"XDG_DATA_HOME", "/.local/share"}};
    for (const auto& [name, folder] : folders) {
        QDir().mkpath(home + QLatin1String(folder));
        env.insert(QLatin1String(name), home + QLatin1String(folder));
    }
    env.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    // No Mono or Gecko, which Wine would offer to download, and no desktop menu entries.
    env.insert(QStringLiteral("WINEDLLOVERRIDES"),
               QStringLiteral("mscoree,mshtml=;winemenubuilder.exe=d"));
    env.insert(QStringLiteral("USER"), kUser);
    env.insert(QStringLiteral("LOGNAME"), kUser);
    env.remove(QStringLiteral("WINEPATH"));
    env.remove(QStringLiteral("WINELOADER"));
    env.remove(QStringLiteral("QT_PLUGIN_PATH"));
    return env;
}

// Runs a tool to its end; false with what it said in `error`.
bool runToEnd(const QString& program, const QStringList& arguments, const QProcessEnvironment& env,
              QString* error)
{
    const ToolResult result = runTool(program, arguments, kToolWaitMs, env);
    if (!result.ok && error) {
        *error = program + u' ' + arguments.join(u' ') + QStringLiteral(": ") +
                 QString::fromLocal8Bit(result.errors).trimmed() + u' ' + result.output;
    }
    return result.ok;
}

// The entries of a folder but those named, as paths for cp.
QStringList entriesBut(const QString& folder, const QStringList& skipped)
{
    QStringList paths;
    const QDir dir(folder);
    for (const QString& name :
         dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (!skipped.contains(name))
            paths << dir.filePath(name);
    }
    return paths;
}

} // namespace

WinePrefix::WinePrefix()
    : m_root(QDir::tempPath() + QStringLiteral("/sleevium-wine-XXXXXX"))
{
}

WinePrefix::~WinePrefix()
{
    if (m_prepared)
        endServer();
}

QString WinePrefix::loader() { return QStringLiteral(SLEEVIUM_WINE_LOADER); }

QStringList WinePrefix::commandFor(const QString& program, const QStringList& arguments)
{
    return QStringList{loader(), program} + arguments;
}

QString WinePrefix::templateFolder() { return QStringLiteral(SLEEVIUM_WINE_TEMPLATE); }

QString WinePrefix::windowsPathOf(const QString& unixPath)
{
    return QStringLiteral("Z:") + QFileInfo(unixPath).absoluteFilePath().replace(u'/', u'\\');
}

bool WinePrefix::makeTemplate(const QString& folder, QString* error)
{
    QDir(folder).removeRecursively();
    // The user's folders are linked to the home folder's: a throwaway one, replaced below.
    QTemporaryDir home;
    QProcessEnvironment env =
        baseEnvironment(QProcessEnvironment::systemEnvironment(), folder, home.path());
    env.remove(QStringLiteral("DISPLAY"));
    if (!runToEnd(loader(), {QStringLiteral("wineboot"), QStringLiteral("--init")}, env, error))
        return false;
    if (!runToEnd(QStringLiteral(SLEEVIUM_WINESERVER), {QStringLiteral("--wait")}, env, error))
        return false;
    // Documents, Pictures and the like become folders of the prefix's own.
    const QString profile = folder + QStringLiteral("/drive_c/users/") + kUser;
    QDirIterator entries(profile, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        const QFileInfo entry(entries.next());
        if (entry.isSymLink() &&
            (!QFile::remove(entry.filePath()) || !QDir().mkpath(entry.filePath()))) {
            if (error)
                *error = QStringLiteral("cannot make %1 a folder").arg(entry.filePath());
            return false;
        }
    }
    if (!QDir(profile).exists()) {
        if (error)
            *error = QStringLiteral("wineboot made no profile at %1").arg(profile);
        return false;
    }
    // Debian's Wine notes the server's socket folder here: every copy gets a server of its own.
    QFile::remove(folder + QStringLiteral("/wineserver"));
    return true;
}

bool WinePrefix::prepare()
{
    if (!m_root.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    const QString from = templateFolder();
    if (!QFileInfo::exists(from + QStringLiteral("/system.reg"))) {
        m_error = QStringLiteral("no Wine prefix template at %1 (made by the test run's first "
                                 "test, WinePrefixIsMade)")
                      .arg(from);
        return false;
    }
    const QString to = path();
    const QString windows = QStringLiteral("/drive_c/windows");
    if (!QDir().mkpath(to + windows) || !QDir().mkpath(scratch()) || !QDir().mkpath(home())) {
        m_error = QStringLiteral("cannot make %1").arg(to);
        return false;
    }
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString cp = QStringLiteral("cp");
    // Copied whole but for the system folder, whose 600 MB of DLLs nobody writes: linked
    // where the file system allows it.
    bool ok =
        runToEnd(cp,
                 QStringList{QStringLiteral("-a")} +
                     entriesBut(from, {QStringLiteral("wineserver"), QStringLiteral("drive_c")}) +
                     QStringList{to},
                 env, &m_error) &&
        runToEnd(cp,
                 QStringList{QStringLiteral("-a")} +
                     entriesBut(from + QStringLiteral("/drive_c"), {QStringLiteral("windows")}) +
                     QStringList{to + QStringLiteral("/drive_c")},
                 env, &m_error) &&
        runToEnd(cp,
                 QStringList{QStringLiteral("-a")} +
                     entriesBut(from + windows, {QStringLiteral("system32")}) +
                     QStringList{to + windows},
                 env, &m_error);
    if (ok) {
        const QStringList system = {from + windows + QStringLiteral("/system32"), to + windows};
        if (!runToEnd(cp, QStringList{QStringLiteral("-al")} + system, env, nullptr)) {
            QDir(to + windows + QStringLiteral("/system32")).removeRecursively();
            ok = runToEnd(cp, QStringList{QStringLiteral("-a")} + system, env, &m_error);
        }
    }
    m_prepared = ok;
    return ok;
}

QProcessEnvironment WinePrefix::environment(QProcessEnvironment base,
                                            bool withDevelopmentDlls) const
{
    QProcessEnvironment env = baseEnvironment(std::move(base), path(), home());
    if (!m_display.isEmpty())
        env.insert(QStringLiteral("DISPLAY"), m_display);
    if (withDevelopmentDlls) {
        QStringList dlls;
        for (const QString& folder :
             QStringLiteral(SLEEVIUM_WINE_DLL_DIRS).split(u'|', Qt::SkipEmptyParts))
            dlls << windowsPathOf(folder);
        env.insert(QStringLiteral("WINEPATH"), dlls.join(u';'));
        env.insert(QStringLiteral("QT_PLUGIN_PATH"),
                   windowsPathOf(QStringLiteral(SLEEVIUM_WINE_QT_PLUGINS)));
    }
    return env;
}

WinePrefix::RunResult WinePrefix::run(const QString& program, const QStringList& arguments,
                                      int timeoutMs, bool withDevelopmentDlls) const
{
    QProcess process;
    process.setProcessEnvironment(
        environment(QProcessEnvironment::systemEnvironment(), withDevelopmentDlls));
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(scratch());
    const QStringList command = commandFor(program, arguments);
    process.start(command.first(), command.mid(1));
    RunResult result;
    result.finished =
        process.waitForFinished(timeoutMs) && process.exitStatus() == QProcess::NormalExit;
    if (!result.finished) {
        process.kill();
        process.waitForFinished(timeoutMs);
    }
    result.exitCode = process.exitCode();
    result.output = QString::fromLocal8Bit(process.readAll());
    return result;
}

QString WinePrefix::registryValue(const QString& key, const QString& name) const
{
    // Exported as a .reg file, which is UTF-16 whatever the console's code page:
    // "Path"="C:\\users\\..." under the key's line.
    const QString file = QDir(scratch()).filePath(QStringLiteral("exported.reg"));
    QFile::remove(file);
    const RunResult exported =
        run(QStringLiteral("reg"),
            {QStringLiteral("export"), key, windowsPathOf(file), QStringLiteral("/y")});
    QFile reg(file);
    if (!exported.finished || !reg.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = reg.readAll();
    reg.close();
    QFile::remove(file);
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    const QRegularExpression line(
        QStringLiteral("^\"%1\"=\"(.*)\"\\s*$").arg(QRegularExpression::escape(name)),
        QRegularExpression::MultilineOption);
    QString value = line.match(text).captured(1);
    return value.replace(QStringLiteral("\\\\"), QStringLiteral("\\"))
        .replace(QStringLiteral("\\\""), QStringLiteral("\""));
}

bool WinePrefix::waitForPrograms(int timeoutMs) const
{
    QProcess server;
    server.setProcessEnvironment(environment(QProcessEnvironment::systemEnvironment()));
    server.start(QStringLiteral(SLEEVIUM_WINESERVER), {QStringLiteral("--wait")});
    if (server.waitForFinished(timeoutMs))
        return true;
    server.kill();
    server.waitForFinished(timeoutMs);
    return false;
}

void WinePrefix::endServer() const
{
    QProcess server;
    server.setProcessEnvironment(environment(QProcessEnvironment::systemEnvironment()));
    // Returns once the server and the programs of the prefix are gone.
    server.start(QStringLiteral(SLEEVIUM_WINESERVER), {QStringLiteral("--kill")});
    if (!server.waitForFinished(kToolWaitMs)) {
        server.kill();
        server.waitForFinished(kToolWaitMs);
    }
}

} // namespace sleevium::test
