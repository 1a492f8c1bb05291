// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <deque>
#include <functional>

class QWidget;

namespace sleevium::test {

// Answers the modal dialogs a call under test opens, in order, so the real exec() runs:
// a timer polls QApplication::activeModalWidget() and hands each new dialog to the next
// action. Create it just before the call that shows the dialogs. A dialog that comes when no
// answer is left, or that an answer leaves open for ten seconds, fails the test with its
// class and title and is rejected, so a test never waits for it forever.
class ModalDialogDriver : public QObject {
    Q_OBJECT
public:
    using Action = std::function<void(QWidget* dialog)>;

    explicit ModalDialogDriver(std::deque<Action> actions, QObject* parent = nullptr);
    explicit ModalDialogDriver(Action action, QObject* parent = nullptr);

    // The usual answers.
    static void accept(QWidget* dialog);
    static void reject(QWidget* dialog);
    // Clicks the button of a message box that reads `text`; any other dialog fails the test
    // and is rejected.
    static Action pressButton(const QString& text);
    // Which name filter an open dialog shows when a file is chosen in it.
    enum class Filter { AsOffered, Last };
    // Chooses the file in an open dialog: goes to its folder, puts the path into the file name
    // box at once and confirms it. Typed key by key, the dialog's completer would select every
    // folder passed on the way. Any other dialog fails the test and is rejected.
    static Action chooseFile(const QString& path, Filter filter = Filter::AsOffered);

    // How many dialogs were answered, and the class names of those dialogs.
    int handledCount() const { return int(m_seen.size()); }
    QStringList dialogClasses() const { return m_seen; }
    // Actions not used because no further dialog came.
    int pendingCount() const { return int(m_actions.size()); }
    // The dialogs that came with no answer left, as "class \"title\"".
    QStringList unexpectedDialogs() const { return m_unexpected; }

    // "QMessageBox \"Title\" saying \"text\"", for failure messages.
    static QString describe(const QWidget* dialog);

private:
    void poll();

    std::deque<Action> m_actions;
    QPointer<QWidget> m_lastDialog;
    QStringList m_seen;
    QStringList m_unexpected;
    int m_pollsOnSameDialog = 0;
    QTimer m_timer;
};

} // namespace sleevium::test
