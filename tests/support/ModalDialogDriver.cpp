// SPDX-License-Identifier: GPL-3.0-or-later
#include "ModalDialogDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <gtest/gtest.h>

namespace sleevium::test {

namespace {

constexpr int kPollMs = 10;
// How long an answered dialog may stay open before the driver gives up on it.
constexpr int kStuckPolls = 1000;

// Ends a dialog nobody answers, so that its exec() returns and the test goes on.
void dismiss(QWidget* dialog)
{
    if (auto* d = qobject_cast<QDialog*>(dialog))
        d->reject();
    else
        dialog->close();
}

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

QString ModalDialogDriver::describe(const QWidget* dialog)
{
    QString text = QString::fromLatin1(dialog->metaObject()->className()) + QStringLiteral(" \"") +
                   dialog->windowTitle() + u'"';
    if (const auto* box = qobject_cast<const QMessageBox*>(dialog))
        text += QStringLiteral(" saying \"") + box->text() + u'"';
    return text;
}

void ModalDialogDriver::poll()
{
    QWidget* dialog = QApplication::activeModalWidget();
    if (m_lastDialog && (dialog != m_lastDialog || !m_lastDialog->isVisible())) {
        m_lastDialog = nullptr;
        m_pollsOnSameDialog = 0;
    }
    // Only a dialog whose event loop runs is ready to be answered.
    if (!dialog || !dialog->isVisible())
        return;
    if (dialog == m_lastDialog) {
        // An answer that did not close its dialog would leave the test waiting forever.
        if (++m_pollsOnSameDialog == kStuckPolls) {
            ADD_FAILURE() << "the answer given did not close " << qPrintable(describe(dialog));
            dismiss(dialog);
        }
        return;
    }
    m_lastDialog = dialog;
    if (m_actions.empty()) {
        m_unexpected << describe(dialog);
        ADD_FAILURE() << "a dialog came that the test gave no answer for: "
                      << qPrintable(describe(dialog));
        dismiss(dialog);
        return;
    }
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

ModalDialogDriver::Action ModalDialogDriver::pressButton(const QString& text)
{
    return [text](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        QAbstractButton* button = nullptr;
        for (QAbstractButton* b : box ? box->buttons() : QList<QAbstractButton*>()) {
            if (b->text() == text)
                button = b;
        }
        if (!button) {
            ADD_FAILURE() << "a message box with a button \"" << qPrintable(text)
                          << "\" was expected, not " << qPrintable(describe(dialog));
            reject(dialog);
            return;
        }
        button->click();
    };
}

ModalDialogDriver::Action ModalDialogDriver::chooseFile(const QString& path, Filter filter)
{
    return [path, filter](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!files || !edit) {
            ADD_FAILURE() << "an open dialog was expected, not " << qPrintable(describe(dialog));
            reject(dialog);
            return;
        }
        if (filter == Filter::Last)
            files->selectNameFilter(files->nameFilters().constLast());
        files->setDirectory(QFileInfo(path).absolutePath());
        edit->setText(path);
        accept(dialog);
    };
}

} // namespace sleevium::test
