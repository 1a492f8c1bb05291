// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlatformLog.h"
#include "PrintSupport.h"

#include <QCoreApplication>
#include <QFile>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

namespace sleevium {

namespace {

struct Loaded {
    const PrintSupport* table = nullptr;
    QString error;
};

QString lastError() { return QString::fromLocal8Bit(dlerror()); }

// The folders the module is looked for in, in order: from the running program, where the
// package puts it and where the build does, then the program's library path (which the
// build's tests and benchmarks have). The path is asked of the loader rather than left to a
// dlopen by bare name, which searches it only when the call comes straight from the program
// (a sanitizer's dlopen does not).
QStringList moduleFolders()
{
    QStringList folders;
    if (QCoreApplication::instance()) {
        const QString program = QCoreApplication::applicationDirPath();
        folders << program + QStringLiteral("/" SLEEVIUM_MODULES_FROM_PROGRAM)
                << program + QStringLiteral("/" SLEEVIUM_MODULES_FROM_BUILT_PROGRAM);
    }
    void* program = dlopen(nullptr, RTLD_LAZY);
    Dl_serinfo size;
    if (!program || dlinfo(program, RTLD_DI_SERINFOSIZE, &size) != 0)
        return folders;
    const std::unique_ptr<void, decltype(&std::free)> buffer(std::malloc(size.dls_size),
                                                             &std::free);
    auto* info = static_cast<Dl_serinfo*>(buffer.get());
    if (!info)
        return folders;
    info->dls_size = size.dls_size;
    info->dls_cnt = size.dls_cnt;
    if (dlinfo(program, RTLD_DI_SERINFO, info) != 0)
        return folders;
    for (unsigned i = 0; i < info->dls_cnt; ++i)
        folders << QString::fromLocal8Bit(info->dls_serpath[i].dls_name);
    return folders;
}

Loaded load()
{
    const QString name = QStringLiteral(SLEEVIUM_PRINT_MODULE);
    for (const QString& folder : moduleFolders()) {
        // An empty entry of a library path means the working directory: never a module.
        if (!folder.startsWith(u'/'))
            continue;
        const QByteArray path = QFile::encodeName(folder + u'/' + name);
        if (access(path.constData(), F_OK) != 0)
            continue;
        // Never unloaded: Qt keeps what its print support registers for the whole process.
        void* module = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
        if (!module)
            return {nullptr, lastError()};
        using Entry = const PrintSupport* (*)();
        const auto entry =
            reinterpret_cast<Entry>(dlsym(module, QT_STRINGIFY(SLEEVIUM_PRINT_SUPPORT_ENTRY)));
        if (!entry)
            return {nullptr, lastError()};
        return {entry(), {}};
    }
    return {nullptr, QStringLiteral("%1 was not found").arg(name)};
}

} // namespace

const PrintSupport* PrintSupport::get(QString* error)
{
    static const Loaded loaded = [] {
        Loaded result = load();
        if (!result.table)
            qCInfo(lcPlatform).noquote() << "printing is unavailable:" << result.error;
        return result;
    }();
    if (!loaded.table && error)
        *error = loaded.error;
    return loaded.table;
}

} // namespace sleevium
