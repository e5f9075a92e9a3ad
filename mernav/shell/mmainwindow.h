#pragma once

#include "mernav/shell/mappmodes.h"

#include <QEvent>
#include <QMainWindow>

class MLog;
class MMainWindowState;

// Request to give the keyboard back to the map (posted to the active window, type 1004).
class MFocusEvent : public QEvent
{
public:
    static constexpr QEvent::Type EventType = QEvent::Type(1004);
    MFocusEvent() : QEvent(EventType) {}
};

// The one top-level window. It keeps only what all modes share: its geometry, the log
// dock and the current main-window state, which builds everything else.
class MMainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MMainWindow(QWidget *parent = nullptr);
    ~MMainWindow() override;

    MMainWindowState *state() const { return _state; }
    MLog *logDock() const { return _log; }

signals:
    void newScenario();
    void log(const QString &text);

public slots:
    // Replaces the state by the new mode's, fully built by the factory.
    void slotModeChanged(const MAppModes oldMode, const MAppModes newMode);
    void slotLog(const QString &text);
    void slotSaveSettings();

protected:
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void customEvent(QEvent *event) override;

private:
    void focusMap();

    MMainWindowState *_state = nullptr;
    MLog *_log = nullptr;
};
