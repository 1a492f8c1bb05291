// SPDX-License-Identifier: GPL-3.0-or-later
#include "WaylandProtocolLog.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>

namespace sleevium::test {

void WaylandProtocolLog::add(const QByteArray& bytes)
{
    m_pending += bytes;
    qsizetype end;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        line(QString::fromUtf8(m_pending.left(end)));
        m_pending.remove(0, end + 1);
    }
}

bool WaylandProtocolLog::showsToplevel(const QString& title) const
{
    for (auto it = m_titles.cbegin(); it != m_titles.cend(); ++it) {
        const QString surface = m_xdgSurfaceOf.value(m_toplevelOf.value(it.key()));
        if (it.value() == title && m_committedBuffer.contains(surface))
            return true;
    }
    return false;
}

bool WaylandProtocolLog::readUntilToplevel(QProcess& process, const QString& title, int timeoutMs)
{
    process.setReadChannel(QProcess::StandardError); // where the log goes
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired() && process.state() == QProcess::Running) {
        add(process.readAllStandardError());
        if (showsToplevel(title))
            return true;
        process.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1)));
    }
    add(process.readAllStandardError());
    return showsToplevel(title);
}

void WaylandProtocolLog::line(const QString& text)
{
    // [1234.567]  -> interface@id.request(arguments)
    static const QRegularExpression message(
        QStringLiteral(R"(^\[\s*[0-9.]+\]\s+(-> )?(\w+@\d+)\.(\w+)\((.*)\)$)"));
    // libwayland's own notes ("discarded ...") carry the same time stamp.
    static const QRegularExpression stamp(QStringLiteral(R"(^\[\s*[0-9.]+\] )"));
    const QRegularExpressionMatch m = message.match(text);
    if (!m.hasMatch()) {
        if (!text.isEmpty() && !stamp.match(text).hasMatch())
            m_other << text;
        return;
    }
    if (m.captured(1).isEmpty())
        return; // an event from the compositor
    const QString object = m.captured(2);
    const QString request = m.captured(3);
    const QStringList args = m.captured(4).split(QStringLiteral(", "));
    const auto newId = [&] { return args.value(0).remove(QStringLiteral("new id ")); };
    if (request == u"get_xdg_surface") {
        m_xdgSurfaceOf.insert(newId(), args.value(1));
    } else if (request == u"get_toplevel") {
        m_toplevelOf.insert(newId(), object);
    } else if (request == u"set_title" && object.startsWith(u"xdg_toplevel@")) {
        const QString title = m.captured(4);
        m_titles.insert(object, title.mid(1, title.size() - 2));
    } else if (request == u"attach") {
        if (args.value(0) == u"nil")
            m_attached.remove(object);
        else
            m_attached.insert(object);
    } else if (request == u"commit" && m_attached.contains(object)) {
        m_committedBuffer.insert(object);
    }
}

} // namespace sleevium::test
