// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormSurface.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

namespace sleevium {

namespace {

// The surface's accessible children are its child widgets that are not hidden on purpose.
class AccessibleSurface : public QAccessibleWidget {
public:
    explicit AccessibleSurface(QWidget* surface)
        : QAccessibleWidget(surface, QAccessible::Client)
    {
    }

    int childCount() const override { return int(reachable().size()); }

    QAccessibleInterface* child(int index) const override
    {
        const QList<QWidget*> children = reachable();
        if (index < 0 || index >= children.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(children.at(index));
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        return int(reachable().indexOf(qobject_cast<QWidget*>(child->object())));
    }

private:
    QList<QWidget*> reachable() const
    {
        QList<QWidget*> children = widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        children.removeIf([](const QWidget* w) { return w->isWindow() || w->isHidden(); });
        return children;
    }
};

QAccessibleInterface* surfaceAccessible(const QString& className, QObject* object)
{
    if (className != QLatin1String(FormSurface::staticMetaObject.className()))
        return nullptr;
    return new AccessibleSurface(static_cast<FormSurface*>(object));
}

} // namespace

FormSurface::FormSurface(QWidget* parent)
    : QWidget(parent)
{
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(surfaceAccessible);
        return true;
    }();
    Q_UNUSED(accessibleInstalled);
}

void FormSurface::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(32, 36, 48));
}

} // namespace sleevium
