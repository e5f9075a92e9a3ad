#pragma once

#include <QString>

class QWidget;

// The once-only hints: which were shown and whether they are wanted at all lives in the
// settings store, so every operation reads or writes it at once and a hint shown just
// before the program ended stays shown.
class BallonHelp
{
public:
    BallonHelp();
    virtual ~BallonHelp();

    // The application's, or one of our own while there is no application (tests).
    static BallonHelp &current();
    // Makes `help` the current one (null: back to our own); the application installs its.
    static void install(BallonHelp *help);

    // "Options"/"Misc"/"ShowBallonHelp", on unless switched off.
    bool isEnabled() const;
    void setEnabled(bool enabled);
    // False while the hints are off; otherwise whether the hint is still due.
    bool shouldShow(const QString &key) const;
    void markShown(const QString &key);
    // Every hint is due again.
    void resetShown();

    // A due hint is marked shown first and then shown as a what's-this bubble half the
    // owner's width to the right and a third of its height down. A hidden owner points
    // at nothing, so its hint stays due. True when the bubble was shown.
    bool showOnce(const QString &key, QWidget *owner, const QString &text);
};
