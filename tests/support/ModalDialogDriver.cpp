#include "ModalDialogDriver.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>

namespace sleevium::test {

namespace {

constexpr int kPollMs = 10;
constexpr int kStuckPolls = 1000;

} // namespace

ModalDialogDriver::ModalDialogDriver(std::deque<Action> actions, QObject* parent)
    : QObject(parent)
    , m_actions(std::move(actions))
{
    m_timer.setInterval(kPollMs);
    connect(&m_timer, &QTimer::timeout, this, &ModalDialogDriver::poll);
    m_timer.start();
}

ModalDialogDriver::ModalDialogDriver(Action action, QObject* parent)
    : ModalDialogDriver(std::deque<Action>{std::move(action)}, parent)
{
}

void ModalDialogDriver::poll()
{
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog && dialog == m_lastDialog) {
        // An answer that did not close its dialog would leave the test waiting forever.
        if (++m_pollsOnSameDialog == kStuckPolls)
            reject(dialog);
        return;
    }
    m_pollsOnSameDialog = 0;
    if (!dialog || m_actions.empty())
        return;
    // Only a dialog whose event loop runs is ready to be answered.
    if (!dialog->isVisible())
        return;
    m_lastDialog = dialog;
    m_seen << QString::fromLatin1(dialog->metaObject()->className());
    Action action = std::move(m_actions.front());
    m_actions.pop_front();
    action(dialog);
}

void ModalDialogDriver::accept(QWidget* dialog)
{
    if (auto* d = qobject_cast<QDialog*>(dialog))
        d->accept();
}

void ModalDialogDriver::reject(QWidget* dialog)
{
    if (auto* d = qobject_cast<QDialog*>(dialog))
        d->reject();
}

ModalDialogDriver::Action ModalDialogDriver::typeFileName(const QString& name)
{
    return [name](QWidget* dialog) {
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!edit) {
            reject(dialog);
            return;
        }
        // Set, not typed: typing a path opens the completer's popup over the dialog.
        edit->setText(name);
        accept(dialog);
    };
}

} // namespace sleevium::test
