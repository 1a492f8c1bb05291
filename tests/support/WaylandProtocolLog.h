// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

class QProcess;

namespace sleevium::test {

// Reads a client's WAYLAND_DEBUG=client log: which xdg_toplevel got which title, and whether
// a buffer was attached to its surface and committed. Fed with the client's stderr as it
// comes.
class WaylandProtocolLog {
public:
    void add(const QByteArray& bytes);
    // A toplevel with this title whose surface has shown a buffer.
    bool showsToplevel(const QString& title) const;
    // Reads the process's stderr into the log until such a toplevel shows; false when that
    // does not happen in time or the process ends.
    bool readUntilToplevel(QProcess& process, const QString& title, int timeoutMs);
    // Whatever is not a protocol message: warnings and other output of the program.
    QStringList otherLines() const { return m_other; }

private:
    void line(const QString& text);

    QByteArray m_pending;
    QHash<QString, QString> m_xdgSurfaceOf; // xdg_surface -> wl_surface
    QHash<QString, QString> m_toplevelOf;   // xdg_toplevel -> xdg_surface
    QHash<QString, QString> m_titles;       // xdg_toplevel -> title
    QSet<QString> m_attached;               // wl_surfaces with a buffer attached
    QSet<QString> m_committedBuffer;        // ... and committed
    QStringList m_other;
};

} // namespace sleevium::test
