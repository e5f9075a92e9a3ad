/*
 * Keeps the hints' global switch and a flag per hint key in a settings store opened anew for each
 * access, so no object holds a copy. showOnce joins the steps: it asks shouldShow, records the
 * hint with markShown, then opens the bubble.
 */
#include "mernav/shell/mballonhelp.h"

#include <QPoint>
#include <QSettings>
#include <QWhatsThis>
#include <QWidget>

namespace {

const QString enabledKey = QStringLiteral("Options/Misc/ShowBallonHelp");
const QString shownGroup = QStringLiteral("Options/Misc/BallonHelp");

BallonHelp *installed = nullptr;

QSettings store()
{
    return QSettings(QStringLiteral("Mernav"), QStringLiteral("Mernav"));
}

} // namespace

BallonHelp::BallonHelp() = default;

BallonHelp::~BallonHelp()
{
    // Clears the pointer only while it names this object, so a help object installed later stays
    // in place.
    if (installed == this)
        installed = nullptr;
}

BallonHelp &BallonHelp::current()
{
    static BallonHelp own;
    return installed ? *installed : own;
}

void BallonHelp::install(BallonHelp *help)
{
    installed = help;
}

bool BallonHelp::isEnabled() const
{
    return store().value(enabledKey, true).toBool();
}

void BallonHelp::setEnabled(bool enabled)
{
    store().setValue(enabledKey, enabled);
}

bool BallonHelp::shouldShow(const QString &key) const
{
    if (!isEnabled())
        return false;
    return store().value(shownGroup + QLatin1Char('/') + key, true).toBool();
}

void BallonHelp::markShown(const QString &key)
{
    // Stored as false because shouldShow reads a missing key as true: a hint never recorded is
    // due.
    store().setValue(shownGroup + QLatin1Char('/') + key, false);
}

void BallonHelp::resetShown()
{
    store().remove(shownGroup);
}

bool BallonHelp::showOnce(const QString &key, QWidget *owner, const QString &text)
{
    if (!owner || !owner->isVisible() || !shouldShow(key))
        return false;
    markShown(key);
    QWhatsThis::showText(owner->mapToGlobal(QPoint(owner->width() / 2, owner->height() / 3)), text,
                         owner);
    return true;
}
